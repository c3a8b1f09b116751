/*
 * Answers where standard folders are, from Qt or from the application's own folders, and takes a
 * snapshot of the environment variables that name Windows folders.
 */
#include "app/core/desktop/folder_lookup.h"

#include "morvik/platform/application_folders.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace morvik {

namespace {
std::optional<QString> writable(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    // Qt reports an unknown location as an empty path, which becomes "no folder" here.
    if (path.isEmpty()) return std::nullopt;
    return QDir::cleanPath(path);
}
} // namespace

std::optional<QString> QtFolderLookup::find(StandardFolder folder) const {
    switch (folder) {
    case StandardFolder::documents:
        return writable(QStandardPaths::DocumentsLocation);
    case StandardFolder::downloads:
        return writable(QStandardPaths::DownloadLocation);
    case StandardFolder::applicationSupport:
        return ApplicationFolders::applicationSupport();
    case StandardFolder::temporary:
        return ApplicationFolders::temporary();
    case StandardFolder::applicationCache:
        return writable(QStandardPaths::CacheLocation);
    case StandardFolder::externalStorage:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new folder is not handled.
    return std::nullopt;
}

FolderEnvironment processFolderEnvironment() {
    FolderEnvironment environment;
    // An unset variable gets no entry, so a caller can tell it from one that is set but empty.
    for (const char* name : {"USERPROFILE", "HOMEDRIVE", "HOMEPATH", "APPDATA", "LOCALAPPDATA"})
        if (qEnvironmentVariableIsSet(name)) environment[QString::fromLatin1(name)] = qEnvironmentVariable(name);
    return environment;
}

} // namespace morvik
