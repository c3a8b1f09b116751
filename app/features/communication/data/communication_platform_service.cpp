#include "app/features/communication/data/communication_platform_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/registers/cloud_register_documents.h"
#include "app/core/session/require_permission.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include <QtCore/QSet>

namespace morvik {

namespace {

using NoticeStatus = NoticeLifecycleStatus;

const QString lifecycleSchoolField = QStringLiteral("schoolId");
const QString communicationsModule = QStringLiteral("communications");
const std::vector<AppPermission> lifecycleWriters{AppPermission::communicationsView,
                                                  AppPermission::communicationsManage};

// Publishing, scheduling and archiving are the managers'; drafts and submissions every writer's.
AppPermission permissionToMoveTo(NoticeStatus target) {
    return target == NoticeStatus::draft || target == NoticeStatus::pendingApproval
               ? AppPermission::communicationsView
               : AppPermission::communicationsManage;
}

FailureOr<void> mayMoveNoticeTo(const std::optional<AppUser>& user, NoticeStatus target) {
    const AppPermission needed = permissionToMoveTo(target);
    if (needed == AppPermission::communicationsManage) return requirePermission(user, needed);
    return requirePermission(user, {AppPermission::communicationsView, AppPermission::communicationsManage});
}

} // namespace

CommunicationPlatformService::CommunicationPlatformService(CommunicationPlatformServices services)
    : services_(std::move(services)) {
    if (!services_.scheduler) {
        ownScheduler_ = std::make_unique<QtDelayScheduler>();
        services_.scheduler = ownScheduler_.get();
    }
}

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
    return bool(mayWriteRegister(services_.access.signedInUser(), lifecycleWriters));
}

FailureOr<std::vector<Notice>>
CommunicationPlatformService::listVisibleNotices(const std::optional<QString>& type,
                                                 const std::optional<QString>& userRole) {
    auto visible = visibleNotices(type, userRole);
    if (!visible) return visible.failure();
    return std::move(visible->notices);
}

FailureOr<CommunicationPlatformService::VisibleNotices>
CommunicationPlatformService::visibleNotices(const std::optional<QString>& type,
                                             const std::optional<QString>& userRole) {
    const std::optional<NoticeActor> acting = actor();
    const QString role = userRole ? *userRole : acting ? acting->role : QStringLiteral("student");
    CommunicationQueryParams params;
    params.type = type;
    auto notices = services_.notices->getNotices(params);
    if (!notices) return notices.failure();
    auto lifecycles = schoolLifecycles(acting ? acting->schoolId : QString());
    if (!lifecycles) return lifecycles.failure();
    if (lifecycles->isEmpty()) {
        const std::size_t lookups = std::min(notices->size(), std::size_t(lifecycleLookups));
        for (std::size_t n = 0; n < lookups; ++n) {
            const QString& id = (*notices)[n].id;
            auto found = getLifecycle(id);
            if (found && *found) lifecycles->insert(id, **found);
        }
    }
    const QDateTime at = now();
    const bool publishes = mayWriteLifecycles();
    std::vector<Notice> visible;
    for (Notice& notice : *notices) {
        const auto found = lifecycles->constFind(notice.id);
        const NoticeLifecycle* lifecycle = found != lifecycles->cend() ? &*found : nullptr;
        if (lifecycle && publishes && engine_.isDueToPublish(*lifecycle, at)) startPublication(notice.id);
        if (engine_.isVisibleToAudience(lifecycle, notice, role, at)) visible.push_back(std::move(notice));
    }
    return VisibleNotices{std::move(visible), std::move(*lifecycles)};
}

FailureOr<std::vector<UnifiedInboxItem>> CommunicationPlatformService::unifiedInbox() {
    const std::optional<NoticeActor> acting = actor();
    const QString userId = acting ? acting->userId : QString();
    const QString schoolId = acting ? acting->schoolId : QString();
    std::vector<UnifiedInboxItem> items;
    QHash<QString, NoticeLifecycle> lifecycles;
    if (auto visible = visibleNotices(std::nullopt, acting ? std::optional(acting->role) : std::nullopt)) {
        items.reserve(visible->notices.size());
        for (const Notice& notice : visible->notices)
            items.push_back(inboxItemFromNotice(notice, userId));
        lifecycles = std::move(visible->lifecycles);
    } else {
        auto school = schoolLifecycles(schoolId);
        if (!school) return school.failure();
        lifecycles = std::move(*school);
    }
    if (!userId.isEmpty() && services_.notifications) {
        if (auto notifications = services_.notifications->getUserNotifications(userId)) {
            const QDateTime at = now();
            for (const AppNotification& notification : *notifications)
                if (!notification.isArchived) items.push_back(inboxItemFromNotification(notification, at));
        }
    }
    // Only the reader's school pins; a record looked up by notice id may be another school's.
    QSet<QString> pinned;
    for (const NoticeLifecycle& lifecycle : lifecycles)
        if (lifecycle.pinned && lifecycle.schoolId == schoolId) pinned.insert(lifecycle.noticeId);
    for (UnifiedInboxItem& item : items)
        if (pinned.contains(item.sourceId)) item.pinned = true;
    return engine_.sortInbox(std::move(items));
}

FailureOr<QHash<QString, NoticeLifecycle>>
CommunicationPlatformService::schoolLifecycles(const QString& schoolId) const {
    const Query pages = services_.database.collection(collections::noticeLifecycle)
                            .whereEqualTo(lifecycleSchoolField, schoolId)
                            .orderByDocumentId()
                            .limit(lifecyclePageSize);
    QHash<QString, NoticeLifecycle> byNotice;
    byNotice.reserve(lifecyclePageSize);
    std::optional<DocumentSnapshot> last;
    while (true) {
        const auto page = last ? pages.startAfter(*last).get() : pages.get();
        if (!page) return failureOf(page.error());
        for (const DocumentSnapshot& document : *page) {
            auto lifecycle = noticeLifecycleFromDocument(document);
            if (!lifecycle) return lifecycle.failure();
            QString noticeId = lifecycle->noticeId;
            byNotice.emplace(std::move(noticeId), std::move(*lifecycle));
        }
        if (page->size() < lifecyclePageSize) break;
        last = page->documents().back();
    }
    return byNotice;
}

FailureOr<std::optional<NoticeLifecycle>> CommunicationPlatformService::getLifecycle(const QString& noticeId) {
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
    if (auto allowed = mayMoveNoticeTo(user, target); !allowed) return allowed.failure();
    const std::optional<NoticeActor> acting = actor();
    // A record that could not be read is not taken for none: a fresh draft would overwrite it.
    auto stored = getLifecycle(noticeId);
    if (!stored) return stored.failure();
    NoticeLifecycle lifecycle{.noticeId = noticeId, .schoolId = acting->schoolId, .status = NoticeStatus::draft};
    if (*stored) lifecycle = **stored;
    if (user->role != UserRole::superAdmin && lifecycle.schoolId != acting->schoolId)
        return ServerFailure(QStringLiteral("Permission denied: ") + appPermissionName(permissionToMoveTo(target)));
    return moved(std::move(lifecycle), target, true);
}

FailureOr<NoticeLifecycle> CommunicationPlatformService::moved(NoticeLifecycle lifecycle, NoticeLifecycleStatus target,
                                                               bool approves) {
    const NoticeStatus source = lifecycle.status;
    if (auto refused = engine_.validateTransition(source, target)) return ServerFailure(*refused);
    if (target == NoticeStatus::published) {
        lifecycle.publishedAt = now();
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
    if (!publishing_.insert(noticeId).second) return;
    services_.scheduler->schedule(std::chrono::milliseconds(0), [this, alive = std::weak_ptr<int>(alive_), noticeId] {
        if (alive.expired()) return;
        publishDue(noticeId);
        publishing_.erase(noticeId);
    });
}

void CommunicationPlatformService::publishDue(const QString& noticeId) {
    auto stored = getLifecycle(noticeId);
    if (!stored || !*stored || !engine_.isDueToPublish(**stored, now())) return;
    (void)moved(**stored, NoticeStatus::published, false);
}

FailureOr<NoticeLifecycle> CommunicationPlatformService::saveLifecycle(const NoticeLifecycle& lifecycle) {
    if (auto allowed = mayWriteRegister(services_.access.signedInUser(), lifecycleWriters); !allowed)
        return allowed.failure();
    const Json map = noticeLifecycleToMap(lifecycle);
    const auto written = services_.database.collection(collections::noticeLifecycle)
                             .doc(lifecycle.noticeId)
                             .set(documentMapFromJson(map), SetOptions::merged());
    if (!written) return failureOf(written.error());
    mirror(lifecycle);
    return lifecycle;
}

void CommunicationPlatformService::mirror(const NoticeLifecycle& lifecycle) {
    if (!services_.local) return;
    Json row = Json::object();
    row["id"] = toStd(QStringLiteral("life_") + lifecycle.noticeId);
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
    auto created = services_.notices->createNoticeOfSchool(notice, lifecycle.schoolId);
    if (!created) return created.failure();
    NoticeLifecycle stored = lifecycle;
    stored.noticeId = created->id;
    if (stored.status == NoticeStatus::published) stored.publishedAt = now();
    const std::optional<NoticeActor> acting = actor();
    if (!stored.createdBy && acting) stored.createdBy = acting->userId;
    if (stored.priority.isEmpty()) stored.priority = notice.priority;
    if (auto saved = saveLifecycle(stored); !saved) {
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
    if (!acting || !services_.audit) return;
    // The trail never changes a result.
    (void)services_.audit->log(action, details, communicationsModule, acting->role, acting->schoolId, acting->userId);
}

} // namespace morvik
