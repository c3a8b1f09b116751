#pragma once

#include "app/core/offline/store/local_database_base.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QString>

#include <array>
#include <optional>

namespace morvik {

// The file backend: one file "<table>.json" per table in the root folder, each one compact JSON
// object of row id to row, rows in the order they were first stored.
//
// A file that cannot be read or decoded leaves its table empty and is moved aside as
// "<table>.json.corrupt-<local time>" before that table is next written, so its content is never
// overwritten. When the root folder cannot be created (or the load fails otherwise) the store runs in
// memory only for the rest of the process and `persistenceProblem` says why. Every table file is
// replaced atomically (on the store's worker, see LocalDatabaseBase), so an interrupted rewrite keeps
// the previous content; the file set aside is moved on the store's thread before the write starts.
class FileLocalDatabase final : public LocalDatabaseBase {
    Q_OBJECT

public:
    // An empty `rootFolder` means the default folder, found when the store is initialised.
    explicit FileLocalDatabase(QString rootFolder = {}, const Clock& clock = Clock::system(),
                               AtomicWriteOptions writeOptions = {});
    ~FileLocalDatabase() override;

    // <application support folder>/devu_dediv/v1
    static QString defaultRootFolder();

    // The folder files are read from and written to; empty before `initialize` and when memory only.
    const QString& rootFolder() const { return root_; }
    // "<table>.json"
    static QString tableFileName(LocalEntityType table);

    bool isPersistent() const override { return !root_.isEmpty(); }
    std::optional<QString> persistenceProblem() const override { return problem_; }

protected:
    std::function<std::unique_ptr<LocalStoreContent>()> contentReader() const override;
    qint64 bytesToRead() const override;
    void adoptContent(LocalStoreContent& content) override;
    FailureOr<TableWrite> prepareTableWrite(LocalEntityType table) override;

private:
    // The folder to read: the one given, else the default.
    QString folderToRead() const;
    FailureOr<void> keepUnreadableFileAside(LocalEntityType table, const QString& path);

    QString configuredRoot_;
    QString root_;
    std::optional<QString> problem_;
    AtomicWriteOptions writeOptions_;
    std::array<bool, localEntityTypeCount> unreadable_{};
};

} // namespace morvik
