#pragma once

#include "app/core/desktop/folder_lookup.h"
#include "app/core/errors/failure_or.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace morvik {

// The user's standard folders and the program's own folder tree ("morvik_erp" with its sub-folders
// under the application support folder), found once. When the standard folders cannot be used, every
// folder is placed under "morvik_erp_sandbox" in the system's temporary folder instead.
class NativePathResolver {
public:
    // Resolves over this machine's folder lookup, environment and temporary folder.
    NativePathResolver();
    NativePathResolver(std::unique_ptr<FolderLookup> lookup, FolderEnvironment environment,
                       QString systemTemporaryFolder);

    // Resolves the folders and creates the tree; never fails. Problems are written to the console. Does
    // nothing once resolved; after a failed attempt the next call tries again.
    void initialize();
    bool isInitialized() const { return initialized_; }

    const std::optional<QString>& documents() const { return folders_.documents; }
    const std::optional<QString>& downloads() const { return folders_.downloads; }
    const std::optional<QString>& desktop() const { return folders_.desktop; }
    const std::optional<QString>& applicationSupport() const { return folders_.applicationSupport; }
    const std::optional<QString>& temporary() const { return folders_.temporary; }
    const std::optional<QString>& cache() const { return folders_.cache; }
    const std::optional<QString>& userHome() const { return folders_.userHome; }

    // A folder of the tree ("backups", "crash", ...), or none before the folders are resolved.
    std::optional<QString> erpSubpath(const QString& name) const;
    // The lookup the folders are resolved over.
    const FolderLookup& folderLookup() const { return *lookup_; }

    // `relative` ("a/b") appended to `base` with the separator `base` already uses: on Windows a
    // backslash when it holds one, else a slash; elsewhere always a slash (a backslash there is part of
    // a folder's name).
    static QString joinPath(const QString& base, const QString& relative);

    // The tree, in the order it is created.
    static const QStringList& erpTree();

private:
    struct Folders {
        std::optional<QString> documents;
        std::optional<QString> downloads;
        std::optional<QString> desktop;
        std::optional<QString> applicationSupport;
        std::optional<QString> temporary;
        std::optional<QString> cache;
        std::optional<QString> userHome;
    };

    FailureOr<Folders> resolveStandardFolders() const;
    FailureOr<Folders> resolveSandboxFolders() const;
    FailureOr<QString> sandboxRoot() const;
    std::optional<QString> variable(const QString& name) const;

    std::unique_ptr<FolderLookup> lookup_;
    FolderEnvironment environment_;
    QString systemTemporaryFolder_;
    Folders folders_;
    bool initialized_ = false;
};

} // namespace morvik
