#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/collection_spec.h"
#include "app/core/session/register_access.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace morvik {

class Clock;
class DocumentDatabase;

// The cloud records of the school in effect copied to a JSON file in the documents folder, and such a
// file written back. Both need settingsManage. The file holds the collections whose specs say a school's
// backup holds them, with their sub-collections and those kept under the school's document (see
// CloudBackupForm), each key a collection path and its value the documents of the school there, as
// {"id", "data"} with timestamps in their tagged form. Each collection (a page of it) or batch is one
// turn of the event loop, so every status shows; parsing, encoding and the file write run on a worker
// over an immutable copy. A run reports each status, then its last one and `finished`.
class CloudRecordsBackup {
public:
    struct Services {
        std::shared_ptr<DocumentDatabase> documents;
        // The specs of every collection (null: none).
        std::shared_ptr<const CollectionSpecs> collections;
        // The documents folder; none when it cannot be found.
        std::function<std::optional<QString>()> documentsFolder;
        const Clock& clock;
        RegisterAccessSources access;
    };
    using StatusSink = std::function<void(const QString& status)>;

    explicit CloudRecordsBackup(Services services);
    ~CloudRecordsBackup();
    CloudRecordsBackup(const CloudRecordsBackup&) = delete;
    CloudRecordsBackup& operator=(const CloudRecordsBackup&) = delete;

    void backup(StatusSink status, std::function<void()> finished);
    // Restores the file at `path` (the file dialog's choice).
    void restore(const QString& path, StatusSink status, std::function<void()> finished);

    // The most documents one read of a backup takes, and the most writes of one restore batch.
    static constexpr qint64 readPage = 2000;
    static constexpr qsizetype batchLimit = 400;

private:
    Services services_;
    // The owner of the pending steps: they go with it.
    std::unique_ptr<QObject> steps_;
};

} // namespace morvik
