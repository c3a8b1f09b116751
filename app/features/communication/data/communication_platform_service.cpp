/*
 * Joins notices with their lifecycle records to decide what a reader sees, and moves those records
 * from status to status. Reads run as a small state machine that takes bounded steps; the blocking
 * calls simply run it to its end. While judging, it may queue the publication of due notices,
 * which happens later on the scheduler. Status moves and publications share one path that
 * validates, checks permission, writes the document, then updates the local copy. Offline,
 * lifecycle records come from the local store, but writes still go to the document database.
 */
#include "app/features/communication/data/communication_platform_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_download_targets.h"
#include "app/core/registers/cloud_register_documents.h"
#include "app/core/session/require_permission.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"

#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

#include <QtCore/QSet>

#include <algorithm>
#include <iterator>

namespace morvik {

namespace {

using NoticeStatus = NoticeLifecycleStatus;

const QString lifecycleSchoolField = QStringLiteral("schoolId");
const QString communicationsModule = QStringLiteral("communications");
const std::vector<AppPermission> lifecycleWriters{AppPermission::communicationsView,
                                                  AppPermission::communicationsManage};
// Those who only create notices: the stores' managers, for their low-stock notices.
const std::vector<AppPermission> lifecycleCreators{AppPermission::inventoryManage};

// Publishing, scheduling and archiving are the managers'; drafts and submissions every writer's.
AppPermission permissionToMoveTo(NoticeStatus target) {
    return target == NoticeStatus::draft || target == NoticeStatus::pendingApproval
               ? AppPermission::communicationsView
               : AppPermission::communicationsManage;
}

} // namespace

FailureOr<void> mayMoveNoticeTo(const std::optional<AppUser>& user, NoticeStatus target) {
    const AppPermission needed = permissionToMoveTo(target);
    // For a draft or a submission either permission is enough, so a manager without the view
    // permission can make these moves too.
    if (needed == AppPermission::communicationsManage) return requirePermission(user, needed);
    return requirePermission(user, {AppPermission::communicationsView, AppPermission::communicationsManage});
}

CommunicationPlatformService::CommunicationPlatformService(CommunicationPlatformServices services)
    : services_(std::move(services)) {
    // After this, `services_.scheduler` is set whether or not one was passed in, and
    // `startPublication` uses it without a check.
    if (!services_.scheduler) {
        ownScheduler_ = std::make_unique<QtDelayScheduler>();
        services_.scheduler = ownScheduler_.get();
    }
}

// Defaulted here and not in the header, where DelayScheduler is only declared: destroying
// `ownScheduler_` needs the complete type.
CommunicationPlatformService::~CommunicationPlatformService() = default;

QDateTime CommunicationPlatformService::now() const {
    return (services_.clock ? *services_.clock : Clock::system()).now();
}

std::optional<NoticeActor> CommunicationPlatformService::actor() const {
    const std::optional<AppUser> user = services_.access.signedInUser();
    if (!user) return std::nullopt;
    const QString school = services_.access.school().value_or(user->schoolId.value_or(QString()));
    return NoticeActor{userRoleName(user->role), school, user->uid};
}

bool CommunicationPlatformService::mayWriteLifecycles() const {
    // Only the lifecycle writers count here. Someone who may merely create notices does not start
    // publications by reading.
    return bool(mayWriteRegister(services_.access.signedInUser(), lifecycleWriters));
}

FailureOr<std::vector<Notice>>
CommunicationPlatformService::listVisibleNotices(const std::optional<QString>& type,
                                                 const std::optional<QString>& userRole) {
    const std::unique_ptr<NoticeRead> read = visibleNoticesRead(type, userRole);
    read->finish();
    return read->visibleNotices();
}

FailureOr<std::vector<UnifiedInboxItem>> CommunicationPlatformService::unifiedInbox() {
    const std::unique_ptr<NoticeRead> read = unifiedInboxRead();
    read->finish();
    return read->inbox();
}

std::unique_ptr<CommunicationPlatformService::NoticeRead>
CommunicationPlatformService::visibleNoticesRead(const std::optional<QString>& type,
                                                 const std::optional<QString>& userRole) {
    return std::make_unique<NoticeRead>(*this, type, userRole, false);
}

std::unique_ptr<CommunicationPlatformService::NoticeRead> CommunicationPlatformService::unifiedInboxRead() {
    // With neither type nor role given, the inbox covers notices of every type and is judged by
    // the actor's own role.
    return std::make_unique<NoticeRead>(*this, std::nullopt, std::nullopt, true);
}

PlatformResult<QuerySnapshot>
CommunicationPlatformService::lifecyclePage(const QString& schoolId,
                                            const std::optional<DocumentSnapshot>& last) const {
    // The order by document id gives the pages a fixed sequence, so `startAfter` can go on exactly
    // behind the last record of the previous page.
    const Query pages = services_.database.collection(collections::noticeLifecycle)
                            .whereEqualTo(lifecycleSchoolField, schoolId)
                            .orderByDocumentId()
                            .limit(lifecyclePageSize);
    return last ? pages.startAfter(*last).get() : pages.get();
}

// ---- NoticeRead ----------------------------------------------------------------------------------

CommunicationPlatformService::NoticeRead::NoticeRead(CommunicationPlatformService& service, std::optional<QString> type,
                                                     std::optional<QString> userRole, bool inbox)
    : service_(service), actor_(service.actor()), inboxRead_(inbox) {
    // The actor was taken once, in the initialisers, so role, school and user stay the same
    // through all steps even if the session changes between them.
    params_.type = std::move(type);
    role_ = userRole ? *userRole : actor_ ? actor_->role : QStringLiteral("student");
    lifecycles_.reserve(lifecyclePageSize);
}

bool CommunicationPlatformService::NoticeRead::step() {
    // Cleared before each step, so that judging and merging, which read no documents, report 0 and
    // not the count of the step before.
    lastStepDocuments_ = 0;
    switch (stage_) {
    case Stage::notices:
        readNoticePage();
        break;
    case Stage::lifecycles:
        readLifecyclePage();
        break;
    case Stage::lookups:
        lookUp();
        break;
    case Stage::judge:
        judge();
        break;
    case Stage::notifications:
        readNotifications();
        break;
    case Stage::merge:
        merge();
        break;
    case Stage::over:
        break;
    }
    // Further calls once the read is over change nothing but the document count and return true
    // again.
    return stage_ == Stage::over;
}

void CommunicationPlatformService::NoticeRead::finish() {
    while (!step()) {
    }
}

void CommunicationPlatformService::NoticeRead::readNoticePage() {
    // The id of the last notice read is the cursor; on the first page there is none.
    const std::optional<QString> after = read_.empty() ? std::nullopt : std::optional<QString>(read_.back().id);
    auto page = service_.services_.notices->getNoticePage(params_, after, noticePageSize);
    if (!page) {
        notices_ = page.failure();
        // Notices from earlier pages are dropped as well, so a partial list is never taken for the
        // whole one.
        read_.clear();
        // The inbox goes on without the notices; the visible notices cannot be decided.
        stage_ = inboxRead_ ? Stage::lifecycles : Stage::over;
        return;
    }
    lastStepDocuments_ = qint64(page->size());
    // A page that is not full is the last. With 1000 notices the pages hold 500, 500 and 0, and
    // the empty third one ends the stage; with 1200 they hold 500, 500 and 200.
    const bool last = page->size() < std::size_t(noticePageSize);
    std::move(page->begin(), page->end(), std::back_inserter(read_));
    // Without notices no lifecycle decides anything (and a reader without a school may read none).
    if (last) stage_ = read_.empty() ? Stage::judge : Stage::lifecycles;
}

void CommunicationPlatformService::NoticeRead::readLifecyclePage() {
    const QString schoolId = actor_ ? actor_->schoolId : QString();
    // Asked again for every page, so a read that loses the connection between two pages finishes
    // from the local copies. These come in one go, without paging.
    if (service_.readsLocalLifecycles()) {
        auto local = service_.localLifecycles(schoolId);
        if (!local) return failLifecycles(local.failure());
        lastStepDocuments_ = qint64(local->size());
        for (NoticeLifecycle& lifecycle : *local) {
            // The id is copied out first, because moving the lifecycle takes its `noticeId` along.
            // The stored record keeps its own id, which `merge` needs.
            QString noticeId = lifecycle.noticeId;
            lifecycles_.emplace(std::move(noticeId), std::move(lifecycle));
        }
        // `notices_` holds a failure only if the notices could not be read. There is then nothing
        // to judge, but the records still serve to pin notifications. With no record at all the
        // single lookups follow.
        stage_ = !notices_ ? Stage::notifications : lifecycles_.isEmpty() ? Stage::lookups : Stage::judge;
        return;
    }
    const auto page = service_.lifecyclePage(schoolId, lastLifecycle_);
    if (!page) {
        failLifecycles(failureOf(page.error()));
        return;
    }
    lastStepDocuments_ = page->size();
    for (const DocumentSnapshot& document : *page) {
        auto lifecycle = noticeLifecycleFromDocument(document);
        if (!lifecycle) {
            failLifecycles(lifecycle.failure());
            return;
        }
        QString noticeId = lifecycle->noticeId;
        lifecycles_.emplace(std::move(noticeId), std::move(*lifecycle));
    }
    // A full page may have a successor, so the stage stays and the cursor moves on. Exactly 500
    // records cost one more, empty page.
    if (page->size() == lifecyclePageSize) {
        lastLifecycle_ = page->documents().back();
        return;
    }
    stage_ = !notices_ ? Stage::notifications : lifecycles_.isEmpty() ? Stage::lookups : Stage::judge;
}

// Without the lifecycle records neither the visible notices nor the pins are known.
void CommunicationPlatformService::NoticeRead::failLifecycles(Failure failure) {
    // The failure is kept apart from `notices_`, which still receives the notices that were read.
    // `visibleNotices` reports this failure, while `notices` can show the undecided list. If the
    // notices had failed already, their own failure stays in place.
    lifecycleFailure_ = failure;
    if (inboxRead_) inbox_ = std::move(failure);
    if (notices_) notices_ = std::move(read_);
    read_.clear();
    stage_ = Stage::over;
}

void CommunicationPlatformService::NoticeRead::lookUp() {
    // Bounds the number of single reads: of 40 notices the first 25 are looked up, and the other
    // 15 are judged without a record.
    const std::size_t lookups = std::min(read_.size(), std::size_t(lifecycleLookups));
    for (std::size_t n = 0; n < lookups; ++n) {
        const QString& id = read_[n].id;
        auto found = service_.getLifecycle(id);
        if (found && *found) lifecycles_.insert(id, **found);
    }
    lastStepDocuments_ = qint64(lookups);
    stage_ = Stage::judge;
}

void CommunicationPlatformService::NoticeRead::judge() {
    // Time and permission are taken once for the whole loop, so every notice is judged at the same
    // instant.
    const QDateTime at = service_.now();
    const bool publishes = service_.mayWriteLifecycles();
    const CommunicationPlatformEngine& engine = service_.engine_;
    for (const Notice& notice : read_) {
        const auto found = lifecycles_.constFind(notice.id);
        const NoticeLifecycle* lifecycle = found != lifecycles_.cend() ? &*found : nullptr;
        // This only queues the publication, so the record in hand is unchanged and the visibility
        // on the next line is decided from its scheduled state.
        if (lifecycle && publishes && engine.isDueToPublish(*lifecycle, at)) service_.startPublication(notice.id);
        if (engine.isVisibleToAudience(lifecycle, notice, role_, at)) visible_.push_back(notice);
    }
    // All notices that were read go here, visible or not; the visible ones were copied to
    // `visible_` before the move.
    notices_ = std::move(read_);
    read_.clear();
    stage_ = inboxRead_ ? Stage::notifications : Stage::over;
}

void CommunicationPlatformService::NoticeRead::readNotifications() {
    const QString userId = actor_ ? actor_->userId : QString();
    // `visible_` is empty when the notices could not be read, so the inbox then holds
    // notifications alone.
    items_.reserve(visible_.size());
    for (const Notice& notice : visible_)
        items_.push_back(inboxItemFromNotice(notice, userId));
    if (!userId.isEmpty() && service_.services_.notifications) {
        // A failed read is passed over, and the inbox is made of the notices only.
        if (auto notifications = service_.services_.notifications->getUserNotifications(userId)) {
            lastStepDocuments_ = qint64(notifications->size());
            const QDateTime at = service_.now();
            for (const AppNotification& notification : *notifications)
                if (!notification.isArchived) items_.push_back(inboxItemFromNotification(notification, at));
        }
    }
    stage_ = Stage::merge;
}

void CommunicationPlatformService::NoticeRead::merge() {
    const QString schoolId = actor_ ? actor_->schoolId : QString();
    // Only the reader's school pins; a record looked up by notice id may be another school's.
    QSet<QString> pinned;
    for (const NoticeLifecycle& lifecycle : lifecycles_)
        if (lifecycle.pinned && lifecycle.schoolId == schoolId) pinned.insert(lifecycle.noticeId);
    // Items are matched by the id of their source. The flag is only ever set here, so an item that
    // arrives pinned stays pinned.
    for (UnifiedInboxItem& item : items_)
        if (pinned.contains(item.sourceId)) item.pinned = true;
    inbox_ = service_.engine_.sortInbox(std::move(items_));
    items_.clear();
    stage_ = Stage::over;
}

FailureOr<std::vector<Notice>> CommunicationPlatformService::NoticeRead::visibleNotices() const {
    if (!notices_) return notices_.failure();
    // Without this check a failed lifecycle read would look like a successful one with no visible
    // notices, since `visible_` is still empty then.
    if (lifecycleFailure_) return *lifecycleFailure_;
    return visible_;
}

FailureOr<std::optional<NoticeLifecycle>> CommunicationPlatformService::getLifecycle(const QString& noticeId) {
    // There are three outcomes to keep apart: a failure, a successful read that found no record,
    // and the record itself. `transition` relies on the difference.
    if (readsLocalLifecycles()) {
        const SyncDownloadTarget rows{collections::noticeLifecycle, LocalEntityType::message, noticeLifecycleLocalKind};
        const std::optional<Json> row = services_.local->getById(LocalEntityType::message, rows.localId(noticeId));
        // A local row with a `deletedAt` that is not null counts as no record, just like a missing
        // row.
        if (!row || (row->contains("deletedAt") && !(*row)["deletedAt"].is_null()))
            return std::optional<NoticeLifecycle>();
        auto lifecycle = noticeLifecycleFromMap(EntityJsonCodec::domainMap(*row));
        if (!lifecycle) return lifecycle.failure();
        return std::optional<NoticeLifecycle>(std::move(*lifecycle));
    }
    auto document = services_.database.collection(collections::noticeLifecycle).doc(noticeId).get();
    if (!document) return failureOf(document.error());
    if (!document->exists()) return std::optional<NoticeLifecycle>();
    auto lifecycle = noticeLifecycleFromDocument(*document);
    if (!lifecycle) return lifecycle.failure();
    return std::optional<NoticeLifecycle>(std::move(*lifecycle));
}

FailureOr<NoticeLifecycle> CommunicationPlatformService::transition(const QString& noticeId,
                                                                    NoticeLifecycleStatus target) {
    const std::optional<AppUser> user = services_.access.signedInUser();
    // The permission check comes before any read. The dereferences of `user` and `acting` below
    // rely on it refusing when nobody is signed in.
    if (auto allowed = mayMoveNoticeTo(user, target); !allowed) return allowed.failure();
    const std::optional<NoticeActor> acting = actor();
    // A record that could not be read is not taken for none: a fresh draft would overwrite it.
    auto stored = getLifecycle(noticeId);
    if (!stored) return stored.failure();
    // A notice without a record starts as a draft of the mover's school, so it passes the school
    // check below; that check can refuse only a stored record.
    NoticeLifecycle lifecycle{.noticeId = noticeId, .schoolId = acting->schoolId, .status = NoticeStatus::draft};
    if (*stored) lifecycle = **stored;
    if (user->role != UserRole::superAdmin && lifecycle.schoolId != acting->schoolId)
        return ServerFailure(QStringLiteral("Permission denied: ") + appPermissionName(permissionToMoveTo(target)));
    return moved(std::move(lifecycle), target, true);
}

FailureOr<NoticeLifecycle> CommunicationPlatformService::moved(NoticeLifecycle lifecycle, NoticeLifecycleStatus target,
                                                               bool approves) {
    // The old status is kept for the audit text, since the record's own is overwritten below.
    const NoticeStatus source = lifecycle.status;
    // The engine returns the reason for a refusal, or nothing when the move is allowed. Nothing
    // has been changed or written at this point.
    if (auto refused = engine_.validateTransition(source, target)) return ServerFailure(*refused);
    if (target == NoticeStatus::published) {
        lifecycle.publishedAt = now();
        // Only a person's move records an approver. `publishDue` passes false, so a scheduled
        // notice keeps the approver it had.
        if (const std::optional<NoticeActor> acting = actor(); acting && approves)
            lifecycle.approvedBy = acting->userId;
    }
    lifecycle.status = target;
    auto saved = saveLifecycle(lifecycle);
    log(QStringLiteral("comm.transition"),
        QStringLiteral("%1 %2->%3 ")
            .arg(lifecycle.noticeId, noticeLifecycleStatusName(source), noticeLifecycleStatusName(target)));
    return saved;
}

void CommunicationPlatformService::startPublication(const QString& noticeId) {
    // The insertion fails if a publication for this notice is already waiting or running, so
    // repeated reads of the board queue it once.
    if (!publishing_.insert(noticeId).second) return;
    // The zero delay takes the write out of the read that noticed the due date. The callback must
    // test `alive` before it touches `this`, because the service may be gone by then.
    services_.scheduler->schedule(std::chrono::milliseconds(0), [this, alive = std::weak_ptr<int>(alive_), noticeId] {
        if (alive.expired()) return;
        publishDue(noticeId);
        // Removed whether or not the publication succeeded, so that a later read can start it
        // again.
        publishing_.erase(noticeId);
    });
}

void CommunicationPlatformService::publishDue(const QString& noticeId) {
    // The record is read afresh, because it may have been published, archived or rescheduled since
    // the publication was queued. No caller waits for the result, so failures end here.
    auto stored = getLifecycle(noticeId);
    if (!stored || !*stored || !engine_.isDueToPublish(**stored, now())) return;
    (void)moved(**stored, NoticeStatus::published, false);
}

FailureOr<NoticeLifecycle> CommunicationPlatformService::saveLifecycle(const NoticeLifecycle& lifecycle) {
    // The permission is checked here and not in `storeLifecycle`, because `createWithLifecycle`
    // also writes for users who hold only the creators' permission.
    if (auto allowed = mayWriteRegister(services_.access.signedInUser(), lifecycleWriters); !allowed)
        return allowed.failure();
    return storeLifecycle(lifecycle);
}

FailureOr<NoticeLifecycle> CommunicationPlatformService::storeLifecycle(const NoticeLifecycle& lifecycle) {
    DocumentMap data = documentMapFromJson(noticeLifecycleToMap(lifecycle));
    // Stamped by the server, so that the other desks' downloads find the change.
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    // Merging leaves fields of an existing document alone when the lifecycle map does not contain
    // them.
    const auto written = services_.database.collection(collections::noticeLifecycle)
                             .doc(lifecycle.noticeId)
                             .set(data, SetOptions::merged());
    if (!written) return failureOf(written.error());
    // Mirrored only after the document was written, so a failed write leaves the local copy as it
    // was.
    mirror(lifecycle);
    return lifecycle;
}

bool CommunicationPlatformService::readsLocalLifecycles() const {
    // All three conditions are needed: a desk without a local store or without a connectivity
    // service always asks the document database.
    return services_.local && services_.connectivity && !services_.connectivity->online();
}

FailureOr<std::vector<NoticeLifecycle>> CommunicationPlatformService::localLifecycles(const QString& schoolId) const {
    LocalQuery query;
    query.schoolId = schoolId;
    query.filters = Json{{"kind", toStd(noticeLifecycleLocalKind)}};
    std::vector<NoticeLifecycle> lifecycles;
    for (const Json& row : services_.local->query(LocalEntityType::message, query)) {
        auto lifecycle = noticeLifecycleFromMap(EntityJsonCodec::domainMap(row));
        // One unreadable row fails the whole list, as one unreadable document does in the online
        // read.
        if (!lifecycle) return lifecycle.failure();
        lifecycles.push_back(std::move(*lifecycle));
    }
    return lifecycles;
}

void CommunicationPlatformService::mirror(const NoticeLifecycle& lifecycle) {
    if (!services_.local) return;
    // Under the id and kind of the row the synchroniser downloads for the lifecycle.
    const SyncDownloadTarget rows{collections::noticeLifecycle, LocalEntityType::message, noticeLifecycleLocalKind};
    // `dirty` is false because the document has already been written when this runs. `updatedAt`
    // is this desk's time, while the document carries the server's.
    Json row = Json::object();
    row["id"] = toStd(rows.localId(lifecycle.noticeId));
    row["kind"] = toStd(noticeLifecycleLocalKind);
    row["entityId"] = toStd(lifecycle.noticeId);
    row["schoolId"] = toStd(lifecycle.schoolId);
    row["name"] = toStd(noticeLifecycleStatusName(lifecycle.status));
    row["updatedAt"] = toStd(isoDateTimeText(now()));
    row["dirty"] = false;
    row["version"] = 1;
    row["payload"] = noticeLifecycleToMap(lifecycle);
    // The mirror is a convenience copy: the document is the record.
    (void)services_.local->put(LocalEntityType::message, row);
}

FailureOr<Notice> CommunicationPlatformService::createWithLifecycle(const NoticeLifecycle& lifecycle,
                                                                    const Notice& notice) {
    // Either group may create. When both checks refuse, the caller gets the refusal of the
    // writers' check.
    if (auto allowed = mayWriteRegister(services_.access.signedInUser(), lifecycleWriters);
        !allowed && !mayWriteRegister(services_.access.signedInUser(), lifecycleCreators))
        return allowed.failure();
    // The notice has to come first, because the lifecycle is stored under the id that the new
    // notice receives.
    auto created = services_.notices->createNoticeOfSchool(notice, lifecycle.schoolId);
    if (!created) return created.failure();
    NoticeLifecycle stored = lifecycle;
    stored.noticeId = created->id;
    if (stored.status == NoticeStatus::published) stored.publishedAt = now();
    const std::optional<NoticeActor> acting = actor();
    // Creator and priority are filled in only where the given lifecycle leaves them open; values
    // already set are kept.
    if (!stored.createdBy && acting) stored.createdBy = acting->userId;
    if (stored.priority.isEmpty()) stored.priority = notice.priority;
    // This calls `storeLifecycle` directly, since `saveLifecycle` would refuse a user who holds
    // only inventoryManage.
    if (auto saved = storeLifecycle(stored); !saved) {
        // Without its lifecycle a draft would show to its whole audience.
        (void)services_.notices->deleteNotice(created->id);
        return saved.failure();
    }
    log(QStringLiteral("comm.create"),
        QStringLiteral("%1 %2 %3").arg(notice.type, created->id, noticeLifecycleStatusName(stored.status)));
    return created;
}

void CommunicationPlatformService::log(const QString& action, const QString& details) const {
    const std::optional<NoticeActor> acting = actor();
    // Without a signed-in user there is nobody to attribute the action to, so no record is made.
    if (!acting || !services_.audit) return;
    // The trail never changes a result.
    (void)services_.audit->log(action, details, communicationsModule, acting->role, acting->schoolId, acting->userId);
}

} // namespace morvik
