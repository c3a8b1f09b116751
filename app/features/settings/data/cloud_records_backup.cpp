#include "app/features/settings/data/cloud_records_backup.h"

#include "app/core/async/future_outcome.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/session/require_permission.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/document_json_text.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <vector>

namespace morvik {

namespace {

const QString cloudBackupNotAuthenticated = QStringLiteral("Exception: Not authenticated");

struct CloudBackupRecord {
    std::optional<QString> id; // none: a new document
    DocumentMap data;
};

struct CloudBackupCollection {
    QString name;
    std::vector<CloudBackupRecord> records;
};

using CloudBackupSet = std::vector<CloudBackupCollection>;

// The school whose records a run works on, once its user may run it.
FailureOr<QString> cloudBackupSchool(const RegisterAccessSources& access) {
    const std::optional<AppUser> user = access.signedInUser();
    const std::optional<QString> school = access.school();
    if (!user || !school || school->isEmpty()) return GenericFailure(cloudBackupNotAuthenticated);
    if (auto allowed = requirePermission(user, AppPermission::settingsManage); !allowed) return allowed.failure();
    return *school;
}

// A backup's collection as it is read: its pages, each encoded on a worker while the next one is read.
struct CloudBackupEncodedCollection {
    QString name;
    // Each page's records as compact JSON, joined by commas.
    std::vector<QFuture<std::string>> pages;
};

// One page's records as {"id", "data"} with timestamps in their tagged form, written straight as text.
std::string cloudBackupPageText(const QuerySnapshot& page) {
    std::string text;
    for (const DocumentSnapshot& document : page) {
        if (!text.empty()) text += ',';
        text += "{\"id\":";
        appendJsonStringText(text, document.id());
        text += ",\"data\":";
        appendDocumentMapJsonText(text, document.data());
        text += '}';
        // Records of one collection are alike in size: room for the rest as the first one takes.
        if (&document == &page.documents().front())
            text.reserve((text.size() + 1) * page.documents().size() + text.size() / 2);
    }
    return text;
}

// The file's text: compact JSON, collections in the set's order, each an array of its pages' records.
QByteArray cloudBackupText(std::vector<CloudBackupEncodedCollection> set) {
    std::vector<std::vector<std::string>> pages(set.size());
    qsizetype size = 2;
    for (std::size_t c = 0; c < set.size(); ++c) {
        size += set[c].name.size() + 6;
        for (QFuture<std::string>& page : set[c].pages) {
            pages[c].push_back(page.takeResult());
            size += static_cast<qsizetype>(pages[c].back().size()) + 1;
        }
    }
    std::string name;
    QByteArray text;
    text.reserve(size);
    text += '{';
    for (std::size_t c = 0; c < set.size(); ++c) {
        if (c > 0) text += ',';
        name.clear();
        appendJsonStringText(name, set[c].name);
        text.append(name.data(), static_cast<qsizetype>(name.size()));
        text += ":[";
        bool first = true;
        for (const std::string& page : pages[c]) {
            if (page.empty()) continue;
            if (!first) text += ',';
            first = false;
            text.append(page.data(), static_cast<qsizetype>(page.size()));
        }
        text += ']';
    }
    text += '}';
    return text;
}

FailureOr<void> cloudBackupWrite(const QString& path, std::vector<CloudBackupEncodedCollection> set) {
    const QByteArray text = cloudBackupText(std::move(set));
    return SafeFileIo().writeBytes(path, text);
}

Failure cloudRestoreInvalid(const QString& message) {
    return GenericFailure(message);
}

// The file checked whole, as the records of `school` to write; another school's records are left out.
FailureOr<CloudBackupSet> cloudRestorePlan(const QString& path, const QString& school) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cloudRestoreInvalid(QStringLiteral("Cannot read ") + path);
    const QByteArray bytes = file.readAll();
    DocumentJson json;
    try {
        json = DocumentJson::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const std::exception& error) {
        return cloudRestoreInvalid(QStringLiteral("The file is not JSON: ") + QString::fromUtf8(error.what()));
    }
    if (!json.is_object()) return cloudRestoreInvalid(QStringLiteral("The file does not hold a JSON object"));
    CloudBackupSet plan;
    for (const auto& [key, value] : json.items()) {
        const QString name = QString::fromStdString(key);
        if (!cloudBackupCollections().contains(name))
            return cloudRestoreInvalid(QStringLiteral("Unknown collection \"%1\"").arg(name));
        if (!value.is_array()) return cloudRestoreInvalid(QStringLiteral("\"%1\" is not an array").arg(name));
        if (cloudBackupEmptyCollections().contains(name) && !value.empty())
            return cloudRestoreInvalid(QStringLiteral("\"%1\" holds records, which are not restored").arg(name));
        CloudBackupCollection collection{name, {}};
        for (std::size_t i = 0; i < value.size(); ++i) {
            const DocumentJson& element = value[i];
            const QString where = QStringLiteral("\"%1\" record %2").arg(name).arg(i + 1);
            if (!element.is_object()) return cloudRestoreInvalid(where + QStringLiteral(" is not an object"));
            const auto data = element.find("data");
            if (data == element.end() || !data->is_object())
                return cloudRestoreInvalid(where + QStringLiteral(": its data is not an object"));
            CloudBackupRecord record;
            const auto id = element.find("id");
            if (id != element.end() && !id->is_null()) {
                if (!id->is_string()) return cloudRestoreInvalid(where + QStringLiteral(": its id is not a text"));
                const QString text = QString::fromStdString(id->get<std::string>());
                if (text.isEmpty() || text.contains(u'/'))
                    return cloudRestoreInvalid(where + QStringLiteral(": its id is empty or holds \"/\""));
                record.id = text;
            }
            record.data = documentMapFromTimestampTaggedJson(*data);
            const DocumentValue* owner = record.data.find(QStringLiteral("schoolId"));
            if (!owner || !owner->isText() || owner->toText() != school) continue;
            collection.records.push_back(std::move(record));
        }
        plan.push_back(std::move(collection));
    }
    return plan;
}

// One run: its steps follow one another on the event loop of `steps`, each in a turn of its own.
class CloudBackupRun : public std::enable_shared_from_this<CloudBackupRun> {
public:
    CloudBackupRun(CloudRecordsBackup::Services services, QObject* steps, CloudRecordsBackup::StatusSink status,
                   std::function<void()> finished)
        : services_(std::move(services)), steps_(steps), status_(std::move(status)), finished_(std::move(finished)) {}

    void startBackup() {
        status_(QStringLiteral("Starting backup..."));
        auto school = cloudBackupSchool(services_.access);
        if (!school) return failBackup(school.failure().message);
        school_ = *school;
        later([](CloudBackupRun& run) { run.backupCollection(0); });
    }

    void startRestore(const QString& path) {
        status_(QStringLiteral("Starting restore..."));
        auto school = cloudBackupSchool(services_.access);
        if (!school) return failRestore(school.failure().message);
        school_ = *school;
        const auto reading = QtConcurrent::run(cloudRestorePlan, path, school_);
        whenFinished<FailureOr<CloudBackupSet>>(
            reading, steps_, [self = shared_from_this()](const QFuture<FailureOr<CloudBackupSet>>& done) {
                auto outcome = futureOutcome(done);
                if (!outcome) return self->failRestore(outcome.failure().message);
                if (!outcome.value()) return self->failRestore(outcome.value().failure().message);
                self->set_ = std::move(outcome.value().value()); // the records move, never copied here
                self->batch_.emplace(self->services_.documents->batch());
                self->restoreStep();
            });
    }

private:
    template <class Step> void later(Step step) {
        QTimer::singleShot(0, steps_, [self = shared_from_this(), step] { step(*self); });
    }

    void backupCollection(std::size_t index) {
        const QStringList& names = cloudBackupCollections();
        if (index == static_cast<std::size_t>(names.size())) return writeBackup();
        const QString& name = names[static_cast<qsizetype>(index)];
        status_(QStringLiteral("Backing up ") + name + QStringLiteral("..."));
        backupSet_.push_back({name, {}});
        if (cloudBackupEmptyCollections().contains(name))
            return later([index](CloudBackupRun& run) { run.backupCollection(index + 1); });
        later([index](CloudBackupRun& run) { run.backupPage(index, std::nullopt); });
    }

    // One page of the collection, in document-id order, after the last one read.
    void backupPage(std::size_t index, std::optional<DocumentSnapshot> after) {
        Query query = services_.documents->collection(backupSet_.back().name)
                          .whereEqualTo(QStringLiteral("schoolId"), school_)
                          .orderByDocumentId()
                          .limit(CloudRecordsBackup::readPage);
        if (after) query = query.startAfter(*after);
        auto page = query.get();
        if (!page) return failBackup(page.error().message());
        const bool full = page->size() == CloudRecordsBackup::readPage;
        std::optional<DocumentSnapshot> last = full ? std::optional(page->documents().back()) : std::nullopt;
        // A snapshot may be read from any thread: the worker decodes and encodes it while the next page is read.
        backupSet_.back().pages.push_back(QtConcurrent::run(cloudBackupPageText, std::move(*page)));
        if (!full) return later([index](CloudBackupRun& run) { run.backupCollection(index + 1); });
        later([index, last = std::move(*last)](CloudBackupRun& run) { run.backupPage(index, last); });
    }

    void writeBackup() {
        const std::optional<QString> folder = services_.documentsFolder ? services_.documentsFolder() : std::nullopt;
        if (!folder || folder->isEmpty()) return failBackup(QStringLiteral("The documents folder is not available"));
        const QString path = *folder + QStringLiteral("/school_backup_") +
                             QString::number(services_.clock.now().toMSecsSinceEpoch()) + QStringLiteral(".json");
        const auto writing = QtConcurrent::run(cloudBackupWrite, path, std::move(backupSet_));
        backupSet_ = {};
        whenFinished<FailureOr<void>>(
            writing, steps_, [self = shared_from_this(), path](const QFuture<FailureOr<void>>& done) {
                const FailureOr<void> written = futureOutcome(done);
                if (!written) return self->failBackup(written.failure().message);
                self->finish(QStringLiteral("Backup completed successfully! Saved to ") + path);
            });
    }

    // One turn of the restore: the current collection's status when it starts, then its next writes
    // until the batch is full (it commits) or the collection ends; the next turn goes on.
    void restoreStep() {
        if (collection_ == set_.size()) return finishRestore();
        const CloudBackupCollection& collection = set_[collection_];
        if (!announced_) {
            status_(QStringLiteral("Restoring ") + collection.name + QStringLiteral("..."));
            announced_ = true;
        }
        const CollectionReference reference = services_.documents->collection(collection.name);
        while (next_ < collection.records.size()) {
            const CloudBackupRecord& record = collection.records[next_++];
            batch_->set(record.id ? reference.doc(*record.id) : reference.doc(), record.data, SetOptions::merged());
            ++restored_;
            if (restored_ % CloudRecordsBackup::batchLimit == 0) {
                if (auto committed = batch_->commit(); !committed) return failRestore(committed.error().message());
                batch_.emplace(services_.documents->batch());
                break;
            }
        }
        if (next_ == collection.records.size()) nextCollection();
        later([](CloudBackupRun& run) { run.restoreStep(); });
    }

    void nextCollection() {
        ++collection_;
        next_ = 0;
        announced_ = false;
    }

    void finishRestore() {
        if (batch_->size() > 0) {
            if (auto committed = batch_->commit(); !committed) return failRestore(committed.error().message());
        }
        finish(QStringLiteral("Restore completed successfully! Restored %1 records.").arg(restored_));
    }

    void failBackup(const QString& message) { finish(QStringLiteral("Backup failed: ") + message); }
    void failRestore(const QString& message) { finish(QStringLiteral("Restore failed: ") + message); }

    void finish(const QString& status) {
        status_(status);
        finished_();
    }

    CloudRecordsBackup::Services services_;
    QObject* steps_;
    CloudRecordsBackup::StatusSink status_;
    std::function<void()> finished_;
    QString school_;
    std::vector<CloudBackupEncodedCollection> backupSet_;
    CloudBackupSet set_;
    std::optional<WriteBatch> batch_;
    std::size_t collection_ = 0;
    std::size_t next_ = 0;
    bool announced_ = false;
    qsizetype restored_ = 0;
};

} // namespace

const QStringList& cloudBackupCollections() {
    static const QStringList names = {collections::students,
                                      collections::teachers,
                                      collections::classes,
                                      collections::sections,
                                      collections::subjects,
                                      collections::feePayments,
                                      QStringLiteral("student_attendance"),
                                      QStringLiteral("exam_results"),
                                      collections::libraryBooks,
                                      collections::attendance,
                                      collections::studentMarks};
    return names;
}

const QStringList& cloudBackupEmptyCollections() {
    static const QStringList names = {QStringLiteral("student_attendance"), QStringLiteral("exam_results")};
    return names;
}

CloudRecordsBackup::CloudRecordsBackup(Services services)
    : services_(std::move(services)), steps_(std::make_unique<QObject>()) {}

CloudRecordsBackup::~CloudRecordsBackup() = default;

void CloudRecordsBackup::backup(StatusSink status, std::function<void()> finished) {
    std::make_shared<CloudBackupRun>(services_, steps_.get(), std::move(status), std::move(finished))->startBackup();
}

void CloudRecordsBackup::restore(const QString& path, StatusSink status, std::function<void()> finished) {
    std::make_shared<CloudBackupRun>(services_, steps_.get(), std::move(status), std::move(finished))
        ->startRestore(path);
}

} // namespace morvik
