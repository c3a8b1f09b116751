#include "app/features/settings/data/cloud_records_backup.h"

#include "app/core/async/future_outcome.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/program_version.h"
#include "app/features/settings/data/cloud_backup_forms.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/document_json_text.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>

#include <vector>

namespace morvik {

struct CloudBackupRecord {
    std::optional<QString> id; // none: a new document
    DocumentMap data;
    // Its place in its key's array, from 1: a refusal names it by its key, place and id.
    qsizetype place = 0;
};

// The records of one key of the file: a collection path, of the declaration's `collection` and its form.
struct CloudBackupCollection {
    QString name;
    QString collection;
    // The segments of `name`, as the form's checks take them.
    QStringList segments;
    std::vector<CloudBackupRecord> records;
    CloudBackupForm form; // a key of earlier versions, always empty, has none
};

using CloudBackupSet = std::vector<CloudBackupCollection>;

struct CloudRestorePlan {
    CloudBackupSet set;
    qsizetype records = 0;
};

qsizetype CloudRestorePreview::records() const {
    return plan ? plan->records : 0;
}

namespace {

const QString cloudBackupNotAuthenticated = QStringLiteral("Exception: Not authenticated");
// The key of the file's own description; no collection path starts with "$".
const std::string cloudBackupHeaderKey = "$backup";
const QString cloudRestoreOfAnotherSchoolFile =
    QStringLiteral("The file is a backup of another school; nothing was restored");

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

// The file's description: {"formatVersion", "programVersion", "schoolId", "createdAt"}.
std::string cloudBackupHeaderText(const QString& school, const QDateTime& createdAt) {
    return Json{{"formatVersion", CloudRecordsBackup::fileFormat},
                {"programVersion", programVersion().toStdString()},
                {"schoolId", school.toStdString()},
                {"createdAt", isoDateTimeText(createdAt).toStdString()}}
        .dump();
}

// The file's text: compact JSON, its description first, then the collections in the set's order, each an
// array of its pages' records.
QByteArray cloudBackupText(const std::string& header, std::vector<CloudBackupEncodedCollection> set) {
    std::vector<std::vector<std::string>> pages(set.size());
    qsizetype size = static_cast<qsizetype>(header.size() + cloudBackupHeaderKey.size()) + 6;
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
    appendJsonStringText(name, QString::fromStdString(cloudBackupHeaderKey));
    text.append(name.data(), static_cast<qsizetype>(name.size()));
    text += ':';
    text.append(header.data(), static_cast<qsizetype>(header.size()));
    for (std::size_t c = 0; c < set.size(); ++c) {
        const bool empty =
            std::all_of(pages[c].begin(), pages[c].end(), [](const std::string& page) { return page.empty(); });
        if (set[c].omittedWhenEmpty && empty) continue;
        text += ',';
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

FailureOr<void> cloudBackupWrite(const QString& path, const std::string& header,
                                 std::vector<CloudBackupEncodedCollection> set) {
    const QByteArray text = cloudBackupText(header, std::move(set));
    return SafeFileIo().writeBytes(path, text);
}

Failure cloudRestoreInvalid(const QString& message) {
    return GenericFailure(message);
}

// How a refusal names a record of the key `name`: only a refusal builds the text.
QString cloudRestoreWhere(const QString& name, qsizetype place, const std::optional<QString>& id = std::nullopt) {
    const QString where = QStringLiteral("\"%1\" record %2").arg(name).arg(place);
    return id ? where + QStringLiteral(" (\"%1\")").arg(*id) : where;
}

QString cloudRestoreOfAnotherSchool(const QString& name, const CloudBackupRecord& record) {
    return cloudRestoreWhere(name, record.place, record.id) +
           QStringLiteral(" is a record of another school; nothing was restored");
}

// The file's description read into `preview`: a file of another school, or of a later form, is refused.
FailureOr<void> cloudRestoreReadHeader(const DocumentJson& header, const QString& school,
                                       CloudRestorePreview& preview) {
    const Failure notWhole = cloudRestoreInvalid(QStringLiteral("\"$backup\" does not say whose backup the file is"));
    if (!header.is_object()) return notWhole;
    const auto format = header.find("formatVersion");
    const auto owner = header.find("schoolId");
    if (format == header.end() || !format->is_number_integer() || owner == header.end() || !owner->is_string())
        return notWhole;
    const auto version = header.find("programVersion");
    if (version != header.end() && version->is_string())
        preview.programVersion = QString::fromStdString(version->get<std::string>());
    if (format->get<qint64>() > CloudRecordsBackup::fileFormat)
        return cloudRestoreInvalid(
            QStringLiteral("The file was written by version %1 of the program, which this version cannot read; "
                           "nothing was restored")
                .arg(preview.programVersion.value_or(QStringLiteral("(unknown)"))));
    preview.schoolId = QString::fromStdString(owner->get<std::string>());
    if (preview.schoolId != school) return cloudRestoreInvalid(cloudRestoreOfAnotherSchoolFile);
    const auto created = header.find("createdAt");
    if (created != header.end() && created->is_string())
        preview.createdAt = parseIsoDateTime(QString::fromStdString(created->get<std::string>()));
    return {};
}

// When a file of an earlier version, which does not say, was written: the time in its name, if it has one.
std::optional<QDateTime> cloudRestoreTimeOfName(const QString& path) {
    static const QRegularExpression named(QStringLiteral("school_backup_(\\d{1,15})\\.json$"));
    const QRegularExpressionMatch match = named.match(path);
    if (!match.hasMatch()) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(match.captured(1).toLongLong());
}

// The records of each declaration's collection, in the order the file first names them.
std::vector<CloudRestorePreview::Count> cloudRestoreCounts(const CloudBackupSet& set) {
    std::vector<CloudRestorePreview::Count> counts;
    for (const CloudBackupCollection& collection : set) {
        const qsizetype records = static_cast<qsizetype>(collection.records.size());
        if (records == 0) continue;
        const auto known = std::find_if(counts.begin(), counts.end(), [&](const CloudRestorePreview::Count& count) {
            return count.collection == collection.collection;
        });
        if (known == counts.end())
            counts.push_back({collection.collection, records});
        else
            known->records += records;
    }
    return counts;
}

// The file checked whole, as the records of `school` to write. A record of another school, or of none,
// refuses the file; a file of another school's records only says so, and so does one whose description
// names another school.
FailureOr<CloudRestorePreview> cloudRestorePlan(const QString& path, const QString& school,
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
    CloudRestorePreview preview{.path = path, .schoolId = school, .createdAt = cloudRestoreTimeOfName(path)};
    if (const auto header = json.find(cloudBackupHeaderKey); header != json.end()) {
        preview.createdAt.reset();
        if (auto read = cloudRestoreReadHeader(*header, school, preview); !read) return read.failure();
    }
    auto plan = std::make_shared<CloudRestorePlan>();
    std::optional<QString> foreign; // the refusal of the first record of another school
    bool ownRecords = false;
    for (const auto& [key, value] : json.items()) {
        if (key == cloudBackupHeaderKey) continue;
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
        CloudBackupCollection collection{name,
                                         form == forms.end() ? name : form->collection,
                                         segments,
                                         {},
                                         form == forms.end() ? CloudBackupForm{} : *form};
        collection.records.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            const DocumentJson& element = value[i];
            const auto place = static_cast<qsizetype>(i + 1);
            const auto refuse = [&](const QString& why) {
                return cloudRestoreInvalid(cloudRestoreWhere(name, place) + why);
            };
            if (!element.is_object()) return refuse(QStringLiteral(" is not an object"));
            const auto data = element.find("data");
            if (data == element.end() || !data->is_object())
                return refuse(QStringLiteral(": its data is not an object"));
            CloudBackupRecord record{.place = place};
            const auto id = element.find("id");
            if (id != element.end() && !id->is_null()) {
                if (!id->is_string()) return refuse(QStringLiteral(": its id is not a text"));
                const QString text = QString::fromStdString(id->get_ref<const std::string&>());
                if (text.isEmpty() || text.contains(u'/'))
                    return refuse(QStringLiteral(": its id is empty or holds \"/\""));
                record.id = text;
            }
            record.data = documentMapFromTimestampTaggedJson(*data);
            const bool own = form->belongsTo(segments, record.id, record.data, school);
            ownRecords = ownRecords || own;
            if (!own && !foreign) foreign = cloudRestoreOfAnotherSchool(name, record);
            collection.records.push_back(std::move(record));
        }
        plan->records += static_cast<qsizetype>(collection.records.size());
        plan->set.push_back(std::move(collection));
    }
    if (foreign && !ownRecords) return cloudRestoreInvalid(cloudRestoreOfAnotherSchoolFile);
    if (foreign) return cloudRestoreInvalid(*foreign);
    preview.counts = cloudRestoreCounts(plan->set);
    preview.plan = std::move(plan);
    return preview;
}

// One run: its steps follow one another on the event loop of `steps`, each in a turn of its own.
class CloudBackupRun : public std::enable_shared_from_this<CloudBackupRun> {
public:
    CloudBackupRun(CloudRecordsBackup::Services services, QObject* steps, CloudRecordsBackup::StatusSink status,
                   std::function<void()> finished, CloudRecordsBackup::ProgressSink progress = {})
        : services_(std::move(services)), steps_(steps), status_(std::move(status)), finished_(std::move(finished)),
          progress_(std::move(progress)) {}

    void startBackup() {
        status_(QStringLiteral("Starting backup..."));
        auto school = cloudBackupSchool(services_.access);
        if (!school) return failBackup(school.failure().message);
        school_ = *school;
        if (auto forms = backupForms(); !forms) return failBackup(forms.failure().message);
        later([](CloudBackupRun& run) { run.backupForm(0); });
    }

    // Reads and checks the file on a worker; `then` gets what it holds. Runs no steps of its own.
    static void preview(CloudRecordsBackup::Services services, QObject* steps, const QString& path,
                        CloudRecordsBackup::PreviewSink then) {
        auto school = cloudBackupSchool(services.access);
        if (!school) return then(school.failure());
        auto forms = cloudBackupForms(services.collections ? *services.collections : CollectionSpecs{});
        if (!forms) return then(forms.failure());
        const auto reading = QtConcurrent::run(cloudRestorePlan, path, *school, std::move(forms.value()));
        whenFinished<FailureOr<CloudRestorePreview>>(
            reading, steps, [then = std::move(then)](const QFuture<FailureOr<CloudRestorePreview>>& done) {
                auto outcome = futureOutcome(done);
                if (!outcome) return then(outcome.failure());
                then(std::move(outcome.value())); // the records move, never copied here
            });
    }

    void startRestore(const CloudRestorePreview& preview) {
        status_(QStringLiteral("Starting restore..."));
        auto school = cloudBackupSchool(services_.access);
        if (!school) return failRestore(school.failure().message);
        school_ = *school;
        // The school in effect may have changed since the file was read.
        if (!preview.plan || preview.schoolId != school_) return failRestore(cloudRestoreOfAnotherSchoolFile);
        plan_ = preview.plan;
        later([](CloudBackupRun& run) { run.checkStep(); });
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
        const auto writing = QtConcurrent::run(
            cloudBackupWrite, path, cloudBackupHeaderText(school_, services_.clock.now()), std::move(backupSet_));
        backupSet_ = {};
        whenFinished<FailureOr<void>>(
            writing, steps_, [self = shared_from_this(), path](const QFuture<FailureOr<void>>& done) {
                const FailureOr<void> written = futureOutcome(done);
                if (!written) return self->failBackup(written.failure().message);
                self->finish(QStringLiteral("Backup completed successfully! Saved to ") + path);
            });
    }

    // One turn of the check before any write: the stored documents of the next records must be the
    // school's, or missing. A document the caller may not read is another school's. The records of a
    // collection the turn checks are read in one call.
    void checkStep() {
        qsizetype reads = 0;
        const CloudBackupSet& set = plan_->set;
        while (collection_ < set.size() && reads < CloudRecordsBackup::batchLimit) {
            const CloudBackupCollection& collection = set[collection_];
            std::vector<const CloudBackupRecord*> records;
            QStringList ids;
            while (next_ < collection.records.size() && reads < CloudRecordsBackup::batchLimit) {
                const CloudBackupRecord& record = collection.records[next_++];
                if (!record.id) continue;
                ++reads;
                records.push_back(&record);
                ids << *record.id;
            }
            if (next_ == collection.records.size()) nextCollection();
            if (ids.isEmpty()) continue;
            const auto stored = services_.documents->collection(collection.name).getAll(ids);
            if (!stored) return failRestore(stored.error().message());
            for (std::size_t i = 0; i < records.size(); ++i) {
                const CloudBackupRecord& record = *records[i];
                const PlatformResult<DocumentSnapshot>& read = (*stored)[i];
                if (!read && read.error().code() == errorCodes::permissionDenied)
                    return failRestore(cloudRestoreOfAnotherSchool(collection.name, record));
                if (!read) return failRestore(read.error().message());
                if (read->exists() && !collection.form.belongsTo(collection.segments, record.id, read->data(), school_))
                    return failRestore(cloudRestoreOfAnotherSchool(collection.name, record));
            }
        }
        if (collection_ < set.size()) return later([](CloudBackupRun& run) { run.checkStep(); });
        collection_ = 0;
        next_ = 0;
        batch_.emplace(services_.documents->batch());
        later([](CloudBackupRun& run) { run.restoreStep(); });
    }

    // One turn of the restore: the current collection's status when it starts, then its next writes
    // until the batch is full (it commits) or the collection ends; the next turn goes on.
    void restoreStep() {
        if (collection_ == plan_->set.size()) return finishRestore();
        const CloudBackupCollection& collection = plan_->set[collection_];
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
                if (auto committed = commitBatch(); !committed) return failWrites(committed.failure().message);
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

    // Commits the open batch; what it held counts as written, and the next writes go into a new one.
    FailureOr<void> commitBatch() {
        const qsizetype writes = batch_->size();
        if (auto committed = batch_->commit(); !committed) return GenericFailure(committed.error().message());
        written_ += writes;
        batch_.emplace(services_.documents->batch());
        if (progress_ && plan_->records > 0) progress_(static_cast<double>(written_) / plan_->records);
        return {};
    }

    void finishRestore() {
        if (batch_->size() > 0) {
            if (auto committed = commitBatch(); !committed) return failWrites(committed.failure().message);
        }
        finish(QStringLiteral("Restore completed successfully! Restored %1 records.").arg(restored_));
    }

    // A failure once writing began: the batches committed before it stay written, and writing by id makes
    // a second run safe.
    void failWrites(const QString& message) {
        failRestore(message + QStringLiteral(". %1 of %2 records were written; restore the file again to finish.")
                                  .arg(written_)
                                  .arg(plan_->records));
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
    CloudRecordsBackup::ProgressSink progress_;
    QString school_;
    std::vector<CloudBackupForm> forms_;
    // The paths of the form being backed up, and the next one to read.
    QStringList paths_;
    qsizetype nextPath_ = 0;
    // The ids of the documents read at each path, for the paths of the sub-collections under them.
    QHash<QString, QStringList> idsByPath_;
    std::vector<CloudBackupEncodedCollection> backupSet_;
    std::shared_ptr<const CloudRestorePlan> plan_;
    std::optional<WriteBatch> batch_;
    std::size_t collection_ = 0;
    std::size_t next_ = 0;
    bool announced_ = false;
    QString announcedCollection_;
    qsizetype restored_ = 0;
    qsizetype written_ = 0;
};

} // namespace

CloudRecordsBackup::CloudRecordsBackup(Services services)
    : services_(std::move(services)), steps_(std::make_unique<QObject>()) {}

CloudRecordsBackup::~CloudRecordsBackup() = default;

void CloudRecordsBackup::backup(StatusSink status, std::function<void()> finished) {
    std::make_shared<CloudBackupRun>(services_, steps_.get(), std::move(status), std::move(finished))->startBackup();
}

void CloudRecordsBackup::preview(const QString& path, PreviewSink then) {
    CloudBackupRun::preview(services_, steps_.get(), path, std::move(then));
}

void CloudRecordsBackup::restore(const CloudRestorePreview& preview, StatusSink status, std::function<void()> finished,
                                 ProgressSink progress) {
    std::make_shared<CloudBackupRun>(services_, steps_.get(), std::move(status), std::move(finished),
                                     std::move(progress))
        ->startRestore(preview);
}

void CloudRecordsBackup::restore(const QString& path, StatusSink status, std::function<void()> finished) {
    preview(path, [this, status, finished](FailureOr<CloudRestorePreview> read) mutable {
        if (!read) {
            status(QStringLiteral("Restore failed: ") + read.failure().message);
            return finished();
        }
        restore(read.value(), std::move(status), std::move(finished));
    });
}

} // namespace morvik
