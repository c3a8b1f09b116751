#include "app/core/offline/sync/collection_download.h"

#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/sync/download_plan.h"
#include "app/core/offline/sync/download_reach.h"
#include "app/core/offline/sync/download_progress.h"
#include "app/core/offline/sync/downloaded_row.h"
#include "app/core/offline/sync/own_people_copy.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_document_fields.h"
#include "app/core/offline/sync/sync_downloader.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/utils/console.h"
#include "app/core/offline/store/local_query_matcher.h"
#include "app/core/offline/store/local_table.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QPointer>
#include <QtCore/QPromise>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <algorithm>
#include <string>

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");

// The most documents a count of the download's documents goes over: one run's worth, so that asking
// never reads more than the run itself (a cloud whose access rules look at every document reads them to
// count them).
constexpr qint64 downloadCountLimit = qint64{SyncDownloader::pageSize} * SyncDownloader::maxPages;

bool isDirty(const LocalRow& row) {
    const auto dirty = row.field("dirty");
    return dirty && dirty->kind() == LocalValueKind::boolean && dirty->raw() == "true";
}

// Document ids compared as the cloud orders them (by their UTF-8 bytes).
bool idBefore(const QString& first, const QString& second) {
    return first.toUtf8() < second.toUtf8();
}

// The row of a local change merged with its document. It keeps the merged record in its payload as
// well, so that the record read back from the row still holds the unsent change, and stays "pending"
// while it is dirty.
DocumentMap mergedRow(DocumentMap merged, const DocumentMap& remoteRow) {
    const QString payloadField = QStringLiteral("payload");
    merged.set(QStringLiteral("id"), remoteRow.value(QStringLiteral("id")));
    if (!merged.value(payloadField).isMap()) merged.set(payloadField, remoteRow.value(payloadField));
    if (merged.value(QStringLiteral("dirty")).toBool())
        merged.set(QStringLiteral("syncStatus"), QStringLiteral("pending"));
    return merged;
}

class CollectionDownload : public std::enable_shared_from_this<CollectionDownload> {
public:
    CollectionDownload(SyncDownloadContext& context, SyncDownloadTarget target, QString schoolId, bool incremental,
                       QObject* steps, CollectionDownloadProgress& progress, std::function<void()> progressChanged)
        : context_(context), target_(std::move(target)), schoolId_(std::move(schoolId)), incremental_(incremental),
          steps_(steps), progress_(progress), progressChanged_(std::move(progressChanged)) {}

    QFuture<void> start() {
        promise_.start();
        schedule(&CollectionDownload::begin);
        return promise_.future();
    }

private:
    using Step = void (CollectionDownload::*)();

    void schedule(Step step) {
        if (!steps_) return;
        QTimer::singleShot(0, steps_, [self = shared_from_this(), step] { (self.get()->*step)(); });
    }

    SyncMetrics& counters() { return context_.observability.session(); }

    void begin() {
        cloud_ = context_.cloud ? context_.cloud() : nullptr;
        if (!cloud_) {
            ++counters().downloadsAttempted;
            return fail(cloudUnavailableError());
        }
        const auto rule = context_.accessRules.constFind(target_.collection);
        auto reach = downloadReachOf(rule == context_.accessRules.constEnd() ? nullptr : &*rule, *cloud_);
        if (reach && reach->kind == DownloadReach::Kind::none) return leaveUnread();
        ++counters().downloadsAttempted;
        if (!reach) return fail(reach.failure().message);
        // On the server's clock, which stamps the documents' update times: the desk's may be off.
        auto serverNow = cloud_->backend()->serverTime();
        if (!serverNow) return fail(serverNow.error().message());
        startedAt_ = serverNow->toDateTime();
        if (reach->kind == DownloadReach::Kind::ownPeople) return beginOwnPeople(std::move(*reach));

        const auto checkpoint = context_.checkpoints.get(schoolId_, target_.collection);
        plan_ = incremental_ && checkpoint ? DownloadPlan::resuming(*checkpoint) : DownloadPlan::everything();
        // Away longer than the deletion log keeps its entries (the checkpoint last written before
        // that): the deletions since may be gone from it, so the collection is read whole.
        const QDateTime oldestLogged = startedAt_.addDays(-context_.deletionLogRetention.count());
        const bool away = incremental_ && checkpoint && checkpoint->updatedAt < oldestLogged;
        if (away) plan_ = DownloadPlan::everything();
        // A refresh longer than a run goes on in id order from its cursor in the next.
        refresh_ = away || (plan_.cursor && !plan_.ordersByUpdateTime());
        newest_ = plan_.since;
        query_ = pageQuery();

        if (plan_.cursor) {
            ++counters().firestoreReads;
            auto cursorDocument = cloud_->collection(target_.collection).doc(*plan_.cursor).get();
            if (!cursorDocument) return fail(cursorDocument.error().message());
            // A cursor document that is gone or has moved on: the page starts at the cursor's time
            // (reading again the documents that share it) or, in id order, from the first document.
            if (plan_.canStartAfter(*cursorDocument)) after_ = std::move(*cursorDocument);
        }
        removeOldDeletions(Timestamp::fromDateTime(oldestLogged));
        if (refresh_) takeRefreshCandidates();
        // From the checkpoint's time also when every document is read: a page does not tell which
        // rows' records are gone. A download that goes on reads the log from where its last run did.
        const std::optional<QDateTime> deletionsFrom =
            checkpoint ? (checkpoint->deletionsSince ? checkpoint->deletionsSince : checkpoint->lastModifiedAt)
                       : std::nullopt;
        readsDeletions_ = !away && deletionsFrom;
        if (readsDeletions_)
            deletions_ =
                deletionsSince(*cloud_, schoolId_, target_.collection, Timestamp::fromDateTime(*deletionsFrom));
        // What the next run of an unfinished download reads of the log: from this run's start when it
        // reads the log or reads every document from the first, else from where the earlier runs left it.
        if (readsDeletions_ || !plan_.cursor)
            nextDeletionsSince_ = startedAt_.addSecs(-SyncDownloader::clockMargin.count());
        else if (checkpoint)
            nextDeletionsSince_ = checkpoint->deletionsSince;
        startProgress();
        if (!progress_.total || progress_.totalIsLowerBound) return schedule(&CollectionDownload::countDocuments);
        startReading();
    }

    // A caller who may read none of the collection asks for none of it, and that is no failure. The
    // school's clean rows a desk holds of it (from a caller who could read them) go, so that the desk
    // keeps only what its caller may read.
    void leaveUnread() {
        takeRefreshCandidates();
        dropUnlisted({}, std::nullopt);
        progress_ = CollectionDownloadProgress{
            .collection = target_.collection, .state = CollectionDownloadState::completed, .total = 0};
        if (auto reset = resetCheckpoint(); !reset) Console::writeLine(reset.failure().message);
        progressChanged_();
        promise_.finish();
    }

    // A parent's or a student's download: every record of their own people, read person by person as the
    // rules let them (by a query for one person at a time, or by id), and no other. The clean rows of
    // the school that the reads do not list go: records gone from the cloud, or no longer the caller's.
    void beginOwnPeople(DownloadReach reach) {
        reach_ = std::move(reach);
        // The desk's screens find the caller's people by this copy while the cloud is away.
        if (reach_.linked)
            if (auto kept = rememberOwnPeople(context_.localDb, cloud_->caller().uid, reach_.people); !kept)
                return fail(kept.failure().message);
        progress_ =
            CollectionDownloadProgress{.collection = target_.collection, .state = CollectionDownloadState::running};
        progressChanged_();
        takeRefreshCandidates();
        schedule(&CollectionDownload::readOwnPage);
    }

    void readOwnPage() {
        if (person_ >= reach_.people.size()) return completeOwnPeople();
        const QString& person = reach_.people[person_];
        ++counters().firestoreReads;
        if (!reach_.personField) return readOwnRecordById(person);
        Query query = cloud_->collection(target_.collection)
                          .whereEqualTo(schoolIdField, schoolId_)
                          .whereEqualTo(*reach_.personField, person);
        if (reach_.visibleField) query = query.whereEqualTo(*reach_.visibleField, reach_.visibleValue);
        query = query.orderByDocumentId();
        auto documents = (after_ ? query.startAfter(*after_) : query).limit(SyncDownloader::pageSize).get();
        if (!documents) return fail(documents.error().message());
        if (auto stored = storeOwnDocuments(documents->documents()); !stored) return fail(stored.failure().message);
        if (documents->size() < SyncDownloader::pageSize) {
            after_.reset();
            ++person_;
        } else {
            after_ = documents->documents().back();
        }
        schedule(&CollectionDownload::readOwnPage);
    }

    // The record whose id is the person: kept when it is of this school. One the rules keep from the
    // caller (of another school, say) is not theirs, and no failure.
    void readOwnRecordById(const QString& person) {
        ++person_;
        auto document = cloud_->collection(target_.collection).doc(person).get();
        if (!document && document.error().code() != errorCodes::permissionDenied)
            return fail(document.error().message());
        if (document && document->exists() && document->get(schoolIdField).toText() == schoolId_)
            if (auto stored = storeOwnDocuments({*document}); !stored) return fail(stored.failure().message);
        schedule(&CollectionDownload::readOwnPage);
    }

    FailureOr<void> storeOwnDocuments(const std::vector<DocumentSnapshot>& documents) {
        if (auto stored = storeDocuments(documents); !stored) return stored;
        for (const DocumentSnapshot& document : documents)
            ownListed_.insert(document.id());
        progress_.done += static_cast<qint64>(documents.size());
        progressChanged_();
        return {};
    }

    void completeOwnPeople() {

        dropUnlisted(ownListed_, std::nullopt);
        if (auto reset = resetCheckpoint(); !reset) return fail(reset.failure().message);
        progress_.state = CollectionDownloadState::completed;
        progress_.total = progress_.done;
        progressChanged_();
        finish();
    }

    // The checkpoint of a download narrowed to the caller's own records (or to none) says only that
    // it is done: a caller who reads the school's documents on this desk later reads them all again,
    // since rows the narrowing left out or dropped are older than any time it could note.
    FailureOr<void> resetCheckpoint() {
        return context_.checkpoints.markComplete(target_.collection, QDateTime::fromMSecsSinceEpoch(0), schoolId_);
    }

    void startReading() {
        if (!readsDeletions_) return readPage();
        readDeletions();
    }

    // The same download as the last run's, which stopped at its page limit right here, goes on with its
    // figures; any other starts afresh, from what an interrupted run had read when it resumes one.
    void startProgress() {
        const bool goesOn =
            progress_.state == CollectionDownloadState::continuing && plan_.cursor && progress_.cursor == plan_.cursor;
        if (!goesOn) {
            progress_ = CollectionDownloadProgress{.collection = target_.collection};
            progress_.done = qint64{plan_.pagesBefore} * SyncDownloader::pageSize;
            if (plan_.pagesBefore > 0) progress_.resumedAt = progress_.done;
        }
        progress_.state = CollectionDownloadState::running;
        progressChanged_();
    }

    // How many documents are left to read, as the cloud counts them for the caller; the download goes
    // on whatever the answer.
    void countDocuments() {
        const Query remaining = (after_ ? query_.startAfter(*after_) : query_).limit(downloadCountLimit + 1);
        const auto counted = remaining.count();
        if (counted) {
            progress_.total = progress_.done + std::min(*counted, downloadCountLimit);
            progress_.totalIsLowerBound = *counted > downloadCountLimit;
            progress_.countError.reset();
        } else {
            progress_.total.reset();
            progress_.totalIsLowerBound = false;
            progress_.countError = counted.error().message();
        }
        progressChanged_();
        schedule(&CollectionDownload::startReading);
    }

    // The local rows of the deletion log's entries since the checkpoint go, unless they hold a change
    // not yet sent: that change goes up and is refused there as a change of a deleted record. A record
    // created again after its delete is among the documents read next.
    void readDeletions() {
        ++counters().firestoreReads;
        const Query page =
            (lastDeletion_ ? deletions_.startAfter(*lastDeletion_) : deletions_).limit(SyncDownloader::pageSize);
        auto entries = page.get();
        if (!entries) return fail(entries.error().message());
        for (const auto& entry : *entries) {
            const DocumentValue documentId = entry.get(deletionLogFields::documentId);
            if (documentId.isText()) removeCleanRow(documentId.toText());
        }
        if (entries->size() < SyncDownloader::pageSize) return schedule(&CollectionDownload::readPage);
        lastDeletion_ = entries->documents().back();
        schedule(&CollectionDownload::readDeletions);
    }

    void removeCleanRow(const QString& documentId) {
        const QString rowId = target_.localId(documentId);
        const auto local = context_.localDb.storedRow(target_.table, rowId);
        if (!local || isDirty(*local)) return;
        context_.localDb.hardDelete(target_.table, rowId);
    }

    // The maintenance of the deletion log: the school's entries of the collection older than the
    // retention go. A caller who may not write the collection leaves them to one who may.
    void removeOldDeletions(const Timestamp& before) {
        if (auto removed = removeDeletionsBefore(*cloud_, schoolId_, target_.collection, before); !removed)
            Console::writeLine(QStringLiteral("deletion log of ") + target_.collection +
                               QStringLiteral(" not cleaned: ") + removed.error().message());
    }

    // Read in id order, every document of the collection: the clean rows of the school's records after
    // the cursor that the pages do not hold are of records the cloud no longer has. Rows written after
    // this are not candidates, so a record saved meanwhile is not taken for one the cloud dropped.
    // The rows are looked at where they are stored, none decoded: a download that goes on over many runs
    // meets every row it has stored so far at the start of each.
    void takeRefreshCandidates() {
        const std::string prefix = target_.kind ? (*target_.kind + u'_').toStdString() : std::string();
        const std::string cursor = plan_.cursor ? plan_.cursor->toStdString() : std::string();
        // The school's rows as its queries find them, without the order a query's page puts them in.
        const LocalQueryMatcher ofSchool(LocalQuery{.schoolId = schoolId_});
        std::vector<std::string> candidates;
        context_.localDb.snapshot(target_.table).forEach([&](const LocalRow& row, std::uint32_t) {
            const std::string_view rowId = row.id();
            if (rowId.size() <= prefix.size() || !rowId.starts_with(prefix)) return;
            const std::string_view documentId = rowId.substr(prefix.size());
            // Ids compared by their UTF-8 bytes, as the cloud orders them; the rows already passed go first,
            // so that a download's later runs look no further at the rows its earlier runs stored.
            if (plan_.cursor && documentId <= cursor) return;
            if (ofSchool.matches(row) && !isDirty(row)) candidates.emplace_back(documentId);
        });
        std::sort(candidates.begin(), candidates.end());
        refreshCandidates_.reserve(candidates.size());
        for (const std::string& candidate : candidates)
            refreshCandidates_.push_back(QString::fromStdString(candidate));
    }

    // Drops the candidates before `upTo` (all that are left without one) that the documents read do not
    // hold.
    void dropUnlisted(const QSet<QString>& listed, const std::optional<QString>& upTo) {
        auto candidate = refreshCandidates_.begin();
        for (; candidate != refreshCandidates_.end() && (!upTo || !idBefore(*upTo, *candidate)); ++candidate)
            if (!listed.contains(*candidate)) removeCleanRow(*candidate);
        refreshCandidates_.erase(refreshCandidates_.begin(), candidate);
    }

    Query pageQuery() const {
        const Query schoolDocuments = cloud_->collection(target_.collection).whereEqualTo(schoolIdField, schoolId_);
        if (!plan_.since) return schoolDocuments.orderByDocumentId();
        const FilterOperator op =
            plan_.includesSince ? FilterOperator::greaterThanOrEqual : FilterOperator::greaterThan;
        return schoolDocuments.where(updatedAtField, op, *plan_.since).orderBy(updatedAtField).orderByDocumentId();
    }

    void readPage() {
        ++counters().firestoreReads;
        const Query page = (after_ ? query_.startAfter(*after_) : query_).limit(SyncDownloader::pageSize);
        auto documents = page.get();
        if (!documents) return fail(documents.error().message());
        if (documents->isEmpty()) {
            if (refresh_) dropUnlisted({}, std::nullopt);
            return complete();
        }

        if (auto stored = storePage(*documents); !stored) return fail(stored.failure().message);
        progress_.done += documents->size();
        progress_.cursor = documents->documents().back().id();
        progressChanged_();
        if (refresh_) {
            QSet<QString> listed;
            for (const auto& document : *documents)
                listed.insert(document.id());
            const bool last = documents->size() < SyncDownloader::pageSize;
            dropUnlisted(listed, last ? std::nullopt : std::optional<QString>(documents->documents().back().id()));
        }
        ++pagesThisRun_;
        const DocumentSnapshot& last = documents->documents().back();
        auto progress = context_.checkpoints.save(progressCheckpoint(storedCheckpoint(), plan_, last,
                                                                     plan_.pagesBefore + pagesThisRun_,
                                                                     nextDeletionsSince_, context_.clock.now()));
        if (!progress) return fail(progress.failure().message);

        if (documents->size() < SyncDownloader::pageSize) return complete();
        // The page limit of a run: the checkpoint keeps the place and the next run goes on from it.
        if (pagesThisRun_ == SyncDownloader::maxPages) {
            progress_.state = CollectionDownloadState::continuing;
            progressChanged_();
            return finish();
        }
        after_ = last;
        schedule(&CollectionDownload::readPage);
    }

    FailureOr<void> storePage(const QuerySnapshot& documents) { return storeDocuments(documents.documents()); }

    FailureOr<void> storeDocuments(const std::vector<DocumentSnapshot>& documents) {
        std::vector<DocumentMap> rows;
        rows.reserve(documents.size());
        for (const auto& document : documents) {
            auto row = rowFor(document);
            if (!row) return row.failure();
            if (*row) rows.push_back(std::move(**row));
        }
        if (rows.empty()) return {};
        const auto stored = static_cast<qint64>(rows.size());
        if (auto written = context_.localDb.putAllDocuments(target_.table, std::move(rows)); !written) return written;
        counters().downloadsSucceeded += stored;
        ++counters().batchWrites;
        storedCount_ += stored;
        return {};
    }

    // The row to store for a document, or none when a local change wins over it.
    FailureOr<std::optional<DocumentMap>> rowFor(const DocumentSnapshot& document) {
        DocumentMap remote = downloadedRow(target_, document.id(), document.data(), schoolId_);
        const auto local = context_.localDb.storedRow(target_.table, target_.localId(document.id()));
        if (local && isDirty(*local)) {
            auto resolved = context_.conflictResolver.resolveDocuments(target_.collection,
                                                                       documentMapFromJson(local->value()), remote);
            if (!resolved) return resolved.failure();
            ++counters().conflictsResolved;
            switch (resolved->winner) {
            case ConflictWinner::local:
                ++counters().conflictsClientWins;
                return std::optional<DocumentMap>();
            case ConflictWinner::merge:
                // The local change is still to be sent, so its document does not move the checkpoint on.
                ++counters().conflictsMerged;
                return std::optional<DocumentMap>(mergedRow(std::move(resolved->document), remote));
            case ConflictWinner::remote:
                ++counters().conflictsServerWins;
                break;
            }
        }
        noteUpdateTime(document.data());
        return std::optional<DocumentMap>(std::move(remote));
    }

    void noteUpdateTime(const DocumentMap& document) {
        const auto updatedAt = documentUpdateTime(document);
        if (updatedAt && (!newest_ || *updatedAt > *newest_)) newest_ = updatedAt;
    }

    SyncCheckpoint storedCheckpoint() const {
        if (auto stored = context_.checkpoints.get(schoolId_, target_.collection)) return *stored;
        SyncCheckpoint fresh;
        fresh.collection = target_.collection;
        fresh.schoolId = schoolId_;
        return fresh;
    }

    // A page came back short: every document up to now is here.
    void complete() {
        const QDateTime newest = completionTime();
        auto completed = context_.checkpoints.markComplete(target_.collection, newest, schoolId_);
        if (!completed) return fail(completed.failure().message);
        // Every document there was is read: that is the total now, whatever was counted at the start.
        progress_.state = CollectionDownloadState::completed;
        progress_.total = progress_.done;
        progress_.totalIsLowerBound = false;
        progress_.cursor.reset();
        progressChanged_();
        finish();
    }

    // The time the next download asks for later documents from: the newest update time stored, but
    // never later than the server's time at the start of this download (less the margin for commits
    // stamped before it that were not yet visible). Documents change while the
    // pages are read: in id order a document already passed may change before a later one does, so
    // the newest time seen can be later than a change that never arrived; only what was written
    // before the start is sure to have been read. An id-ordered download that took more than one run
    // has seen the collection at different times, so the next download takes every document in
    // update-time order.
    QDateTime completionTime() const {
        if (!plan_.ordersByUpdateTime() && plan_.cursor) return QDateTime::fromMSecsSinceEpoch(0);
        const QDateTime safe = startedAt_.addSecs(-SyncDownloader::clockMargin.count());
        if (!newest_) return safe;
        return std::min(newest_->toDateTime(), safe);
    }

    void finish() {
        if (context_.cloudAnswered) context_.cloudAnswered(std::nullopt);
        if (storedCount_ == 0) ++counters().downloadsSucceeded;
        promise_.finish();
    }

    void fail(const QString& error) {
        if (context_.cloudAnswered) context_.cloudAnswered(error);
        ++counters().downloadsFailed;
        Console::writeLine(QStringLiteral("download ") + target_.collection + QStringLiteral(" failed: ") + error);
        SyncLogFields fields;
        fields.level = SyncLogLevel::warning;
        fields.schoolId = schoolId_;
        fields.entityType = target_.collection;
        progress_.state = CollectionDownloadState::failed;
        progress_.error = error;
        progressChanged_();
        const auto marked = context_.checkpoints.markFailed(target_.collection, error, schoolId_);
        const auto logged = context_.observability.log().append(QStringLiteral("sync.download_failed"), error, fields);
        for (const auto* bookkeeping : {&marked, &logged})
            if (!*bookkeeping)
                Console::writeLine(QStringLiteral("download ") + target_.collection +
                                   QStringLiteral(" failure not recorded: ") + bookkeeping->failure().message);
        promise_.finish();
    }

    SyncDownloadContext& context_;
    const SyncDownloadTarget target_;
    const QString schoolId_;
    const bool incremental_;
    QPointer<QObject> steps_;
    CollectionDownloadProgress& progress_;
    std::function<void()> progressChanged_;
    QPromise<void> promise_;

    std::shared_ptr<DocumentDatabase> cloud_;
    DownloadPlan plan_;
    Query query_;
    // The document the next page starts after.
    std::optional<DocumentSnapshot> after_;
    // The deletion log's entries since the checkpoint, when they are read, and the last one read.
    bool readsDeletions_ = false;
    Query deletions_;
    std::optional<DocumentSnapshot> lastDeletion_;
    // Where the next run reads the log from, should this one stop before the download is done.
    std::optional<QDateTime> nextDeletionsSince_;
    // A download in id order that drops the rows of records the cloud no longer holds (a desk away too
    // long, and the runs that finish it), and the school's clean rows it has not yet met, by document id
    // in the pages' order.
    bool refresh_ = false;
    std::vector<QString> refreshCandidates_;
    // A download narrowed to the caller's own people: whose records, the person being read and the
    // documents read so far.
    DownloadReach reach_;
    qsizetype person_ = 0;
    QSet<QString> ownListed_;
    std::optional<Timestamp> newest_;
    QDateTime startedAt_;
    qint64 storedCount_ = 0;
    int pagesThisRun_ = 0;
};

} // namespace

QString cloudUnavailableError() {
    return PlatformError(errorCodes::unavailable, QStringLiteral("The document database is not available")).message();
}

QFuture<void> downloadCollection(SyncDownloadContext& context, const SyncDownloadTarget& target,
                                 const QString& schoolId, bool incremental, QObject* steps,
                                 CollectionDownloadProgress& progress, std::function<void()> progressChanged) {
    return std::make_shared<CollectionDownload>(context, target, schoolId, incremental, steps, progress,
                                                std::move(progressChanged))
        ->start();
}

} // namespace morvik
