#include "app/features/settings/data/cloud_records_backup.h"

#include "app/core/async/future_outcome.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/session/require_permission.h"
#include "app/features/settings/data/cloud_backup_forms.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/document_json_text.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QHash>
#include <QtCore/QTimer>

#include <vector>

namespace morvik {

namespace {

const QString cloudBackupNotAuthenticated = QStringLiteral("Exception: Not authenticated");

struct CloudBackupRecord {
    std::optional<QString> id; // none: a new document
    DocumentMap data;
    // How a refusal names it: its key, place and id.
    QString where;
};

// The records of one key of the file: a collection path, of the declaration's `collection` and its form.
struct CloudBackupCollection {
    QString name;
    QString collection;
    std::vector<CloudBackupRecord> records;
    CloudBackupForm form; // a key of earlier versions, always empty, has none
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
    // A sub-collection of one parent document: left out of the file when it holds nothing.
    bool omittedWhenEmpty = false;
};

// One page's records as {"id", "data"} with timestamps in their tagged form, written straight as text.
std::string cloudBackupPageText(const std::vector<DocumentSnapshot>& page) {
    std::string text;
    for (const DocumentSnapshot& document : page) {
        if (!text.empty()) text += ',';
        text += "{\"id\":";
        appendJsonStringText(text, document.id());
        text += ",\"data\":";
        appendDocumentMapJsonText(text, document.data());
        text += '}';
        // Records of one collection are alike in size: room for the rest as the first one takes.
        if (&document == &page.front()) text.reserve((text.size() + 1) * page.size() + text.size() / 2);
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
    bool firstCollection = true;
    for (std::size_t c = 0; c < set.size(); ++c) {
        const bool empty =
            std::all_of(pages[c].begin(), pages[c].end(), [](const std::string& page) { return page.empty(); });
        if (set[c].omittedWhenEmpty && empty) continue;
        if (!firstCollection) text += ',';
        firstCollection = false;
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

QString cloudRestoreOfAnotherSchool(const CloudBackupRecord& record) {
    return record.where + QStringLiteral(" is a record of another school; nothing was restored");
}

// The file checked whole, as the records of `school` to write. A record of another school, or of none,
// refuses the file; a file of another school's records only says so.
FailureOr<CloudBackupSet> cloudRestorePlan(const QString& path, const QString& school,
                                           const std::vector<CloudBackupForm>& forms) {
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
    std::optional<CloudBackupRecord> foreign;
    bool ownRecords = false;
    for (const auto& [key, value] : json.items()) {
        const QString name = QString::fromStdString(key);
        const QStringList segments = name.split(QLatin1Char('/'));
        const auto form =
            std::find_if(forms.begin(), forms.end(), [&](const CloudBackupForm& f) { return f.matches(segments); });
        const bool legacy = cloudBackupLegacyEmptyCollections().contains(name);
        if (form == forms.end() && !legacy)
            return cloudRestoreInvalid(QStringLiteral("Unknown collection \"%1\"").arg(name));
        if (!value.is_array()) return cloudRestoreInvalid(QStringLiteral("\"%1\" is not an array").arg(name));
        if (form == forms.end() && !value.empty())
            return cloudRestoreInvalid(QStringLiteral("\"%1\" holds records, which are not restored").arg(name));
        CloudBackupCollection collection{
            name, form == forms.end() ? name : form->collection, {}, form == forms.end() ? CloudBackupForm{} : *form};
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
            record.where = record.id ? where + QStringLiteral(" (\"%1\")").arg(*record.id) : where;
            record.data = documentMapFromTimestampTaggedJson(*data);
            const bool own = form->belongsTo(segments, record.id, record.data, school);
            ownRecords = ownRecords || own;
            if (!own && !foreign) foreign = record;
            collection.records.push_back(std::move(record));
        }
        plan.push_back(std::move(collection));
    }
    if (foreign && !ownRecords)
        return cloudRestoreInvalid(QStringLiteral("The file is a backup of another school; nothing was restored"));
    if (foreign) return cloudRestoreInvalid(cloudRestoreOfAnotherSchool(*foreign));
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
        if (auto forms = backupForms(); !forms) return failBackup(forms.failure().message);
        later([](CloudBackupRun& run) { run.backupForm(0); });
    }

    void startRestore(const QString& path) {
        status_(QStringLiteral("Starting restore..."));
        auto school = cloudBackupSchool(services_.access);
        if (!school) return failRestore(school.failure().message);
        school_ = *school;
        if (auto forms = backupForms(); !forms) return failRestore(forms.failure().message);
        const auto reading = QtConcurrent::run(cloudRestorePlan, path, school_, forms_);
        whenFinished<FailureOr<CloudBackupSet>>(
            reading, steps_, [self = shared_from_this()](const QFuture<FailureOr<CloudBackupSet>>& done) {
                auto outcome = futureOutcome(done);
                if (!outcome) return self->failRestore(outcome.failure().message);
                if (!outcome.value()) return self->failRestore(outcome.value().failure().message);
                self->set_ = std::move(outcome.value().value()); // the records move, never copied here
                self->checkStep();
            });
    }

private:
    template <class Step> void later(Step step) {
        QTimer::singleShot(0, steps_, [self = shared_from_this(), step] { step(*self); });
    }

    FailureOr<void> backupForms() {
        auto forms = cloudBackupForms(services_.collections ? *services_.collections : CollectionSpecs{});
        if (!forms) return forms.failure();
        forms_ = std::move(forms.value());
        return {};
    }

    // The form's status when its declaration's collection comes up, then each of its paths in turn.
    void backupForm(std::size_t index) {
        if (index == forms_.size()) return writeBackup();
        const CloudBackupForm& form = forms_[index];
        if (index == 0 || forms_[index - 1].collection != form.collection)
            status_(QStringLiteral("Backing up ") + form.collection + QStringLiteral("..."));
        paths_ = pathsOf(form);
        nextPath_ = 0;
        later([index](CloudBackupRun& run) { run.backupPath(index); });
    }

    // The school's paths of the form: the school's id in its place, the ids of the parent documents the
    // backup holds in the others'.
    QStringList pathsOf(const CloudBackupForm& form) const {
        QStringList paths{QString()};
        for (qsizetype i = 0; i < form.segments.size(); ++i) {
            const QString& segment = form.segments[i];
            QStringList next;
            if (form.isParentIdSegment(i)) {
                for (const QString& parent : paths)
                    for (const QString& id : idsByPath_.value(parent))
                        next << parent + QLatin1Char('/') + id;
            } else {
                const QString& named = form.isSchoolSegment(i) && segment == QLatin1String("*") ? school_ : segment;
                for (const QString& parent : paths)
                    next << (parent.isEmpty() ? named : parent + QLatin1Char('/') + named);
            }
            paths = std::move(next);
        }
        return paths;
    }

    void backupPath(std::size_t index) {
        if (nextPath_ == paths_.size()) return later([index](CloudBackupRun& run) { run.backupForm(index + 1); });
        const CloudBackupForm& form = forms_[index];
        backupSet_.push_back({paths_[nextPath_], {}, form.isSubCollection()});
        if (form.scope == TenantScope::documentId) {
            const auto document = services_.documents->collection(backupSet_.back().name).doc(school_).get();
            if (!document) return failBackup(document.error().message());
            backupPageRead(document->exists() ? std::vector<DocumentSnapshot>{*document}
                                              : std::vector<DocumentSnapshot>{});
            ++nextPath_;
            return later([index](CloudBackupRun& run) { run.backupPath(index); });
        }
        later([index](CloudBackupRun& run) { run.backupPage(index, std::nullopt); });
    }

    // One page of the path's collection, in document-id order, after the last one read.
    void backupPage(std::size_t index, std::optional<DocumentSnapshot> after) {
        const CloudBackupForm& form = forms_[index];
        Query query = services_.documents->collection(backupSet_.back().name);
        if (form.scope == TenantScope::field) query = query.whereEqualTo(form.scopeField, school_);
        query = query.orderByDocumentId().limit(CloudRecordsBackup::readPage);
        if (after) query = query.startAfter(*after);
        auto page = query.get();
        if (!page) return failBackup(page.error().message());
        const bool full = page->size() == CloudRecordsBackup::readPage;
        std::optional<DocumentSnapshot> last = full ? std::optional(page->documents().back()) : std::nullopt;
        backupPageRead(page->documents());
        if (!full) {
            ++nextPath_;
            return later([index](CloudBackupRun& run) { run.backupPath(index); });
        }
        later([index, last = std::move(*last)](CloudBackupRun& run) { run.backupPage(index, last); });
    }

    // The page's ids kept for the sub-collections under its documents; a snapshot may be read from any
    // thread: the worker decodes and encodes it while the next page is read.
    void backupPageRead(std::vector<DocumentSnapshot> page) {
        QStringList& ids = idsByPath_[backupSet_.back().name];
        for (const DocumentSnapshot& document : page)
            ids << document.id();
        backupSet_.back().pages.push_back(
            QtConcurrent::run([page = std::move(page)] { return cloudBackupPageText(page); }));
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

    // One turn of the check before any write: the stored documents of the next records must be the
    // school's, or missing. A document the caller may not read is another school's.
    void checkStep() {
        qsizetype reads = 0;
        while (collection_ < set_.size() && reads < CloudRecordsBackup::batchLimit) {
            const CloudBackupCollection& collection = set_[collection_];
            if (next_ == collection.records.size()) {
                nextCollection();
                continue;
            }
            const CloudBackupRecord& record = collection.records[next_++];
            if (!record.id) continue;
            ++reads;
            const auto stored = services_.documents->collection(collection.name).doc(*record.id).get();
            if (!stored && stored.error().code() == errorCodes::permissionDenied)
                return failRestore(cloudRestoreOfAnotherSchool(record));
            if (!stored) return failRestore(stored.error().message());
            if (stored->exists() &&
                !collection.form.belongsTo(collection.name.split(QLatin1Char('/')), record.id, stored->data(), school_))
                return failRestore(cloudRestoreOfAnotherSchool(record));
        }
        if (collection_ < set_.size()) return later([](CloudBackupRun& run) { run.checkStep(); });
        collection_ = 0;
        next_ = 0;
        batch_.emplace(services_.documents->batch());
        later([](CloudBackupRun& run) { run.restoreStep(); });
    }

    // One turn of the restore: the current collection's status when it starts, then its next writes
    // until the batch is full (it commits) or the collection ends; the next turn goes on.
    void restoreStep() {
        if (collection_ == set_.size()) return finishRestore();
        const CloudBackupCollection& collection = set_[collection_];
        if (!announced_) {
            if (collection.collection != announcedCollection_)
                status_(QStringLiteral("Restoring ") + collection.collection + QStringLiteral("..."));
            announcedCollection_ = collection.collection;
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
    std::vector<CloudBackupForm> forms_;
    // The paths of the form being backed up, and the next one to read.
    QStringList paths_;
    qsizetype nextPath_ = 0;
    // The ids of the documents read at each path, for the paths of the sub-collections under them.
    QHash<QString, QStringList> idsByPath_;
    std::vector<CloudBackupEncodedCollection> backupSet_;
    CloudBackupSet set_;
    std::optional<WriteBatch> batch_;
    std::size_t collection_ = 0;
    std::size_t next_ = 0;
    bool announced_ = false;
    QString announcedCollection_;
    qsizetype restored_ = 0;
};

} // namespace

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
