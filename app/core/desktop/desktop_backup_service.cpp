#include "app/core/desktop/desktop_backup_service.h"

#include "app/core/desktop/stored_record.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/files/backup_digest.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/async/future_outcome.h"
#include "app/core/desktop/native_file_manager.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/files/zip_archive_writer.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/json.h"
#include "app/core/utils/program_version.h"
#include "app/core/utils/uuid.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QPointer>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

namespace {

const QString kind = QStringLiteral("backup");
const QString cancelledMessage = QStringLiteral("Operation cancelled");
const QString nothingArchivedMessage = QStringLiteral("Nothing was backed up: the local store holds no records");

// The tables a backup holds: all but the outbound queue, in table order.
const std::vector<LocalEntityType>& backedUpTables() {
    static const std::vector<LocalEntityType> tables = [] {
        std::vector<LocalEntityType> all;
        for (const auto table : allLocalEntityTypes())
            if (table != LocalEntityType::syncQueue) all.push_back(table);
        return all;
    }();
    return tables;
}

Json timeText(const QDateTime& time) {
    return toStd(isoDateTimeText(time));
}

QByteArray utf8Json(const Json& value, int indent = -1) {
    const std::string text = value.dump(indent);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Every live row of the table as it was taken, newest `updatedAt` first (the store's order for a query
// of all rows), as one compact JSON array; `rows` grows by their number.
QByteArray liveRowsJson(const LocalTableSnapshot& table, std::size_t& rows) {
    LocalQuery every;
    every.limit = std::numeric_limits<int>::max();
    QByteArray text("[");
    bool first = true;
    for (const LocalRow* row : table.query(every)) {
        ++rows;
        if (!first) text.append(',');
        first = false;
        const std::string encoded = row->value().dump();
        text.append(encoded.data(), static_cast<qsizetype>(encoded.size()));
    }
    text.append(']');
    return text;
}

QString backupFileName(const QDateTime& createdAt, const QString& runId) {
    return QStringLiteral("morvik_backup_v%1_%2_%3.zip")
        .arg(DesktopBackupService::formatVersion)
        .arg(isoDateTimeText(createdAt).replace(QLatin1Char(':'), QLatin1Char('-')), runId);
}

// What the archive is made of, taken on the event loop and handed over whole: a snapshot of each table
// and the small entries, already encoded. Encoding the rows and compressing need nothing the loop changes.
struct ArchiveContent {
    std::vector<std::pair<QString, LocalTableSnapshot>> tables; // "database/<table>.json" and its rows, in table order
    std::optional<std::size_t> schoolProfileTable;              // the table whose rows are also "school/profile.json"
    QByteArray settings;
    QByteArray media;
    Json manifest; // without its "integrity"
};

struct CompressedArchive {
    QByteArray bytes;
    QString digest;
    // libzip's reason when the archive could not be made (and then no bytes).
    QString compressionError;
};

// Encodes every entry, digests it, adds the manifest and compresses the archive: pure work on its own
// copy, run away from the event loop. It writes nothing to the console itself.
FailureOr<CompressedArchive> compressArchive(const ArchiveContent& content) {
    try {
        std::vector<ZipEntry> entries;
        entries.reserve(content.tables.size() + 4);
        Json integrity = Json::object();
        const auto add = [&](const QString& name, QByteArray bytes) {
            integrity[toStd(name)] = toStd(backupDigest(bytes));
            entries.push_back(ZipEntry{name, std::move(bytes)});
        };
        QByteArray schoolProfile;
        std::size_t rowsArchived = 0;
        for (std::size_t i = 0; i < content.tables.size(); ++i) {
            QByteArray rows = liveRowsJson(content.tables[i].second, rowsArchived);
            if (content.schoolProfileTable == i) schoolProfile = rows;
            add(content.tables[i].first, std::move(rows));
        }
        // A store in use holds at least its sync metadata: one without a single record is not the data
        // (a stand-in store, or one that could not be read), and an archive of it would save nothing.
        if (rowsArchived == 0) return GenericFailure(nothingArchivedMessage);
        add(QStringLiteral("settings/settings.json"), content.settings);
        add(QStringLiteral("school/profile.json"), schoolProfile);
        add(QStringLiteral("media/metadata.json"), content.media);
        // The manifest lists the entries before it; it is itself not digested.
        Json manifest = content.manifest;
        manifest["integrity"] = std::move(integrity);
        entries.push_back(ZipEntry{QStringLiteral("manifest.json"), utf8Json(manifest, 2)});

        auto archive = buildZipArchive(entries);
        if (!archive) return CompressedArchive{{}, {}, archive.failure().message};
        const QString digest = backupDigest(*archive);
        return CompressedArchive{std::move(*archive), digest, {}};
    } catch (const std::exception& error) {
        return GenericFailure(QString::fromUtf8(error.what()));
    }
}

struct BackupServices {
    LocalDatabase& database;
    NativeFileManager& files;
    NativeStorageProvider& storage;
    DesktopNotificationService& notifications;
    DesktopOperationHistory& history;
    const Clock& clock;
};

// One run of the backup, its steps spread over turns of the event loop. Every file it writes (the
// archive, its checkpoint, the index and the history in the preferences file) is written on a worker;
// the run goes on when the outcome is back on the event loop.
class BackupRun : public std::enable_shared_from_this<BackupRun> {
public:
    BackupRun(const BackupServices& services, DesktopCancelToken cancelToken, BackupProgressCallback onProgress,
              QObject* steps)
        : services_(services), cancelToken_(cancelToken), onProgress_(std::move(onProgress)), steps_(steps) {}

    QFuture<BackupResult> start() {
        promise_.start();
        schedule(&BackupRun::begin);
        return promise_.future();
    }

private:
    using Step = void (BackupRun::*)();
    using Written = std::function<void(const FailureOr<void>&)>;

    void schedule(Step step) {
        if (!steps_) return;
        QTimer::singleShot(0, steps_, [self = shared_from_this(), step] { self->guarded(step); });
    }

    // What runs once a write made off the event loop has ended, unless the service has gone meanwhile.
    template <class Body> Written afterWrite(Body body) {
        return [self = shared_from_this(), body = std::move(body)](const FailureOr<void>& written) {
            if (!self->steps_) return;
            self->guarded([&body, &written] { body(written); });
        };
    }

    // An error thrown by a step (an encoder's, an allocation's) ends the run as a failure.
    void guarded(Step step) {
        guarded([this, step] { (this->*step)(); });
    }
    template <class Body> void guarded(const Body& body) {
        try {
            body();
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()));
        }
    }

    void report(double fraction) {
        if (onProgress_) onProgress_(DesktopProgress{std::clamp(fraction, 0.0, 1.0)});
    }

    void begin() {
        startedAt_ = services_.clock.now();
        runId_ = newUuidV4();
        createdAt_ = services_.clock.now();
        fileName_ = backupFileName(createdAt_, runId_);
        // Without this first checkpoint there is no run to record a failure against.
        services_.storage.setJsonInBackground(
            DesktopBackupService::checkpointKey(),
            Json{{"id", toStd(runId_)}, {"startedAt", timeText(startedAt_)}, {"status", "running"}},
            afterWrite([this](const FailureOr<void>& stored) {
                if (!stored) return end(BackupResult::failure(stored.failure().message));
                report(0.02);
                schedule(&BackupRun::backUpNextTable);
            }));
    }

    void backUpNextTable() {
        if (cancelToken_.isCancelled) return cancel();
        const auto& tables = backedUpTables();
        const LocalEntityType table = tables[tablesDone_];
        const QString name = localEntityTypeName(table);
        if (table == LocalEntityType::schoolProfile) content_.schoolProfileTable = content_.tables.size();
        // The whole table as it stands in this turn, so that no write falls between parts of it; the
        // snapshot copies no row, and its rows are read and encoded on the worker.
        content_.tables.emplace_back(QStringLiteral("database/%1.json").arg(name), services_.database.snapshot(table));
        collections_.push_back(toStd(name));

        ++tablesDone_;
        report(0.1 + 0.5 * static_cast<double>(tablesDone_) / static_cast<double>(tables.size()));
        schedule(tablesDone_ < tables.size() ? &BackupRun::backUpNextTable : &BackupRun::writeArchive);
    }

    void writeArchive() {
        content_.settings =
            utf8Json(services_.storage.getJson(QStringLiteral("settings.snapshot")).value_or(Json::object()));
        report(0.65);
        report(0.72);
        const Json noMedia{{"entries", Json::array()}, {"exportedAt", timeText(createdAt_)}};
        content_.media = utf8Json(services_.storage.getJson(QStringLiteral("media.metadata")).value_or(noMedia));
        report(0.8);
        content_.manifest = manifest();
        report(0.85);

        // The rows are encoded and compressed on a worker so that the window stays responsive; the
        // outcome comes back on the event loop.
        if (!steps_) return;
        const auto compressing = QtConcurrent::run(compressArchive, std::move(content_));
        content_ = {};
        whenFinished<FailureOr<CompressedArchive>>(
            compressing, steps_, [self = shared_from_this()](const QFuture<FailureOr<CompressedArchive>>& done) {
                self->guarded([&self, &done] { self->storeArchive(done); });
            });
    }

    void storeArchive(const QFuture<FailureOr<CompressedArchive>>& done) {
        const auto finished = futureOutcome(done);
        if (!finished) return fail(finished.failure().message);
        const FailureOr<CompressedArchive>& compressed = finished.value();
        if (!compressed) return fail(compressed.failure().message);
        if (!compressed->compressionError.isEmpty()) {
            Console::writeLine(QStringLiteral("DesktopBackupService compression failed: ") +
                               compressed->compressionError);
            return fail(QStringLiteral("Failed to compress backup archive"));
        }
        sizeBytes_ = compressed->bytes.size();
        digest_ = compressed->digest;
        report(0.92);

        // The archive is written off the event loop too (a temporary file renamed over the target, so
        // that no half-written archive ever stands under its name).
        if (!steps_) return;
        const NativeFileManager& files = services_.files;
        const auto writing = QtConcurrent::run(
            [&files, fileName = fileName_, bytes = compressed->bytes] { return files.writeBackup(fileName, bytes); });
        whenFinished<FailureOr<QString>>(writing, steps_,
                                         [self = shared_from_this()](const QFuture<FailureOr<QString>>& done) {
                                             self->guarded([&self, &done] { self->indexArchive(done); });
                                         });
    }

    void indexArchive(const QFuture<FailureOr<QString>>& done) {
        const auto finished = futureOutcome(done);
        if (!finished) return fail(finished.failure().message);
        const FailureOr<QString>& path = finished.value();
        if (!path) return fail(path.failure().message);
        path_ = *path;
        auto items = indexWithThisArchive();
        if (!items) return fail(items.failure().message);
        services_.storage.setJsonInBackground(DesktopBackupService::indexKey(), Json{{"items", std::move(*items)}},
                                              afterWrite([this](const FailureOr<void>& indexed) {
                                                  if (!indexed) return fail(indexed.failure().message);
                                                  complete();
                                              }));
    }

    void complete() {
        services_.storage.setJsonInBackground(DesktopBackupService::checkpointKey(),
                                              Json{{"id", toStd(runId_)},
                                                   {"status", "completed"},
                                                   {"path", toStd(path_)},
                                                   {"sha256", toStd(digest_)},
                                                   {"completedAt", timeText(services_.clock.now())}},
                                              afterWrite([this](const FailureOr<void>& completed) {
                                                  if (!completed) return fail(completed.failure().message);
                                                  recordSuccess();
                                              }));
    }

    void recordSuccess() {
        const DesktopOperationHistory::Entry entry{kind,
                                                   QStringLiteral("Backup created"),
                                                   true,
                                                   path_,
                                                   startedAt_.msecsTo(services_.clock.now()),
                                                   Json{{"sizeBytes", sizeBytes_}, {"sha256", toStd(digest_)}}};
        services_.history.recordInBackground(entry, afterWrite([this](const FailureOr<void>& recorded) {
                                                 if (!recorded) return fail(recorded.failure().message);
                                                 notify();
                                             }));
    }

    void notify() {
        if (!steps_) return;
        whenFinished<void>(services_.notifications.notifyBackupComplete(path_), steps_,
                           [self = shared_from_this()](const QFuture<void>&) {
                               self->report(1.0);
                               self->end(BackupResult::success());
                           });
    }

    Json manifest() const {
        return Json{{"formatVersion", DesktopBackupService::formatVersion},
                    {"minCompatibleVersion", 1},
                    {"checkpointId", toStd(runId_)},
                    {"createdAt", timeText(createdAt_)},
                    {"label", "manual"},
                    {"schoolId", ""},
                    {"platform", toStd(runningPlatformLabel())},
                    {"programVersion", toStd(programVersion())},
                    {"collections", collections_}};
    }

    // The index's items with the new archive first; an index that cannot be read starts afresh, but one
    // whose items are not a list is left for someone to look at rather than overwritten.
    FailureOr<Json> indexWithThisArchive() const {
        Json items = Json::array();
        items.push_back(Json{{"id", toStd(runId_)},
                             {"path", toStd(path_)},
                             {"fileName", toStd(fileName_)},
                             {"createdAt", timeText(createdAt_)},
                             {"label", "manual"},
                             {"schoolId", ""},
                             {"formatVersion", DesktopBackupService::formatVersion},
                             {"sizeBytes", sizeBytes_},
                             {"sha256", toStd(digest_)}});
        auto earlier = readStoredItemsForRewrite(services_.storage, DesktopBackupService::indexKey());
        if (!earlier) return earlier.failure();
        for (Json& item : *earlier) {
            if (items.size() == DesktopBackupService::indexLimit) break;
            items.push_back(std::move(item));
        }
        return items;
    }

    void fail(const QString& error) {
        endUnfinished(Json{{"id", toStd(runId_)},
                           {"status", "failed"},
                           {"error", toStd(error)},
                           {"failedAt", timeText(services_.clock.now())}},
                      error);
    }

    void cancel() {
        endUnfinished(
            Json{{"id", toStd(runId_)}, {"status", "cancelled"}, {"failedAt", timeText(services_.clock.now())}},
            cancelledMessage);
    }

    // Stores the final checkpoint and the history entry of a run that did not complete, then ends it;
    // when either cannot be stored, that error is the run's outcome.
    void endUnfinished(const Json& checkpoint, const QString& message) {
        services_.storage.setJsonInBackground(
            DesktopBackupService::checkpointKey(), checkpoint,
            afterWrite([this, message](const FailureOr<void>& stored) {
                if (!stored) return end(BackupResult::failure(stored.failure().message));
                services_.history.recordInBackground(
                    DesktopOperationHistory::Entry{kind, message, false, std::nullopt, std::nullopt, Json::object()},
                    afterWrite([this, message](const FailureOr<void>& recorded) {
                        if (!recorded) return end(BackupResult::failure(recorded.failure().message));
                        end(BackupResult::failure(message));
                    }));
            }));
    }

    void end(const BackupResult& result) {
        promise_.addResult(result);
        promise_.finish();
    }

    const BackupServices services_;
    const DesktopCancelToken cancelToken_;
    const BackupProgressCallback onProgress_;
    // Gone when the service is: nothing of the run happens after that.
    const QPointer<QObject> steps_;
    QPromise<BackupResult> promise_;

    QDateTime startedAt_;
    QString runId_;
    QDateTime createdAt_;
    QString fileName_;
    std::size_t tablesDone_ = 0;
    ArchiveContent content_;
    QString path_;
    qint64 sizeBytes_ = 0;
    QString digest_;
    Json collections_ = Json::array();
};

} // namespace

DesktopBackupService::DesktopBackupService(LocalDatabase& database, NativeFileManager& files,
                                           NativeStorageProvider& storage, DesktopBackgroundTaskManager& tasks,
                                           DesktopNotificationService& notifications, DesktopOperationHistory& history,
                                           const Clock& clock)
    : database_(database), files_(files), storage_(storage), tasks_(tasks), notifications_(notifications),
      history_(history), clock_(clock) {}

QFuture<BackupResult> DesktopBackupService::createBackup(DesktopCancelToken cancelToken,
                                                         BackupProgressCallback onProgress) {
    const BackupServices services{database_, files_, storage_, notifications_, history_, clock_};
    return std::make_shared<BackupRun>(services, cancelToken, std::move(onProgress), &context_)->start();
}

QString DesktopBackupService::createBackupInBackground() {
    return tasks_.schedule(kind, QStringLiteral("Database Backup"), [this](const DesktopProgressReporter& progress) {
        auto outcome = std::make_shared<QPromise<FailureOr<void>>>();
        outcome->start();
        const auto run =
            createBackup(DesktopCancelToken{}, [progress](const DesktopProgress& step) { progress(step.value); });
        whenFinished<BackupResult>(run, &context_, [outcome](const QFuture<BackupResult>& finished) {
            const FailureOr<BackupResult> result = futureOutcome(finished);
            if (!result)
                outcome->addResult(FailureOr<void>(result.failure()));
            else if (!result->isSuccess)
                outcome->addResult(FailureOr<void>(GenericFailure(result->message)));
            else
                outcome->addResult(FailureOr<void>());
            outcome->finish();
        });
        return outcome->future();
    });
}

} // namespace morvik
