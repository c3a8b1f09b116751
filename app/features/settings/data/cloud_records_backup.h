#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/collection_spec.h"
#include "app/core/session/register_access.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace morvik {

class Clock;
class DocumentDatabase;
struct CloudRestorePlan;

// What a backup file holds, read and checked whole before anything is written: the school it is of,
// when and by which version of the program it was written (none for a file of an earlier version,
// which does not say; its time is then that of its name), and the records of each collection, in the
// file's order.
struct CloudRestorePreview {
    struct Count {
        QString collection;
        qsizetype records = 0;
        bool operator==(const Count&) const = default;
    };

    QString path;
    QString schoolId;
    std::optional<QDateTime> createdAt;
    std::optional<QString> programVersion;
    std::vector<Count> counts;
    // The checked records to write.
    std::shared_ptr<const CloudRestorePlan> plan;

    qsizetype records() const;
};

// The cloud records of the school in effect copied to a JSON file in the documents folder, and such a
// file written back. Both need settingsManage. The file holds the collections whose specs say a school's
// backup holds them, with their sub-collections and those kept under the school's document (see
// CloudBackupForm), each key a collection path and its value the documents of the school there, as
// {"id", "data"} with timestamps in their tagged form; the first key, "$backup", says whose backup the file
// is, when and by which version of the program it was written. Each collection (a page of it) or batch is one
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
    // The fraction of a restore's records written.
    using ProgressSink = std::function<void(double fraction)>;
    using PreviewSink = std::function<void(FailureOr<CloudRestorePreview> preview)>;

    explicit CloudRecordsBackup(Services services);
    ~CloudRecordsBackup();
    CloudRecordsBackup(const CloudRecordsBackup&) = delete;
    CloudRecordsBackup& operator=(const CloudRecordsBackup&) = delete;

    void backup(StatusSink status, std::function<void()> finished);
    // Reads and checks the file at `path` (the file dialog's choice) on a worker and hands over what it
    // holds; a file that is not whole, or not the school's, is a failure and nothing is written.
    void preview(const QString& path, PreviewSink then);
    // Writes the previewed records by their ids, merged into the stored ones, so that a restore that
    // failed part-way finishes when it is run again. A failure says how many records were written.
    void restore(const CloudRestorePreview& preview, StatusSink status, std::function<void()> finished,
                 ProgressSink progress = {});
    // Previews the file at `path` and restores it without asking.
    void restore(const QString& path, StatusSink status, std::function<void()> finished);

    // The most documents one read of a backup takes, and the most writes of one restore batch.
    static constexpr qint64 readPage = 2000;
    static constexpr qsizetype batchLimit = 400;
    // The form of the files this version writes; a file of a later form is refused.
    static constexpr int fileFormat = 2;

private:
    Services services_;
    // The owner of the pending steps: they go with it.
    std::unique_ptr<QObject> steps_;
};

} // namespace morvik
