#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/register_access.h"
#include "app/features/communication/domain/communication_platform_engine.h"
#include "app/features/communication/domain/communication_repository.h"
#include "app/features/communication/domain/notifications_repository.h"
#include "app/features/communication/domain/unified_inbox_item.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QHash>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace morvik {

class AuditLogger;
class Clock;
class DelayScheduler;
class HybridConnectivityService;
class LocalDatabase;

// Who acts, read afresh at every use: the role's name ("classTeacher"), the school in effect (else the
// user's own, else empty) and the uid.
struct NoticeActor {
    QString role;
    QString schoolId;
    QString userId;
};

struct CommunicationPlatformServices {
    DocumentDatabase database;
    std::shared_ptr<CommunicationRepository> notices;
    // The users' in-app notifications for the inbox; none: the inbox holds notices only.
    std::shared_ptr<NotificationsRepository> notifications;
    // The local store for the lifecycle mirrors; none while the offline stack was not ready.
    LocalDatabase* local = nullptr;
    // Whether the desk is online; none: always. Offline the lifecycles are read from the local store's
    // copies (those downloaded and mirrored), so that the notice board works without the cloud.
    const HybridConnectivityService* connectivity = nullptr;
    // None: no audit records.
    AuditLogger* audit = nullptr;
    RegisterAccessSources access;
    const Clock* clock = nullptr; // the system clock when none
    // Where the automatic publications are started; none for the event loop's own.
    DelayScheduler* scheduler = nullptr;
};

// Nothing when the user may move a notice to `target` (a draft or a submission: the holders of
// communicationsView or communicationsManage; publishing, scheduling and archiving: those of
// communicationsManage); else the refusal of requirePermission. The screens offer a move only then.
FailureOr<void> mayMoveNoticeTo(const std::optional<AppUser>& user, NoticeLifecycleStatus target);

// Notices with their lifecycle: creation, status moves with an audit trail ("comm.create",
// "comm.transition", module "communications") and the notices a reader may see. Lifecycles are written
// by holders of communicationsView or communicationsManage; publishing, scheduling and archiving need
// communicationsManage, and a lifecycle is moved only within the mover's school (the super
// administrator moves any).
class CommunicationPlatformService {
public:
    // The lifecycle records of a school are read in pages of this many.
    static constexpr int lifecyclePageSize = 500;
    // The notices are read in pages of this many.
    static constexpr int noticePageSize = 500;
    // Without any record of the school, this many notices are looked up one by one.
    static constexpr int lifecycleLookups = 25;

    class NoticeRead;

    explicit CommunicationPlatformService(CommunicationPlatformServices services);
    ~CommunicationPlatformService();
    // Started publications refer to the service where it stands.
    CommunicationPlatformService(const CommunicationPlatformService&) = delete;
    CommunicationPlatformService& operator=(const CommunicationPlatformService&) = delete;

    // The notices of `type` (every type when none) that the role (else the actor's, else "student") may
    // see, newest first. Each due scheduled notice shows at once; its publication is started, not
    // awaited, when the reader may write lifecycles, and not again while one for it runs.
    FailureOr<std::vector<Notice>> listVisibleNotices(const std::optional<QString>& type = std::nullopt,
                                                      const std::optional<QString>& userRole = std::nullopt);
    // None when the notice has no lifecycle document.
    FailureOr<std::optional<NoticeLifecycle>> getLifecycle(const QString& noticeId);
    // Moves the notice's lifecycle (a new draft of the actor's school when it has none) to the status.
    FailureOr<NoticeLifecycle> transition(const QString& noticeId, NoticeLifecycleStatus target);
    // Writes the lifecycle (merged) under its notice id and mirrors it into the local store.
    FailureOr<NoticeLifecycle> saveLifecycle(const NoticeLifecycle& lifecycle);
    // Stores the notice for the lifecycle's school, then its lifecycle; when the lifecycle cannot be
    // saved the notice is removed again and the failure returned. Besides the lifecycles' writers, the
    // holders of inventoryManage create notices (of their own school, by the access rules).
    FailureOr<Notice> createWithLifecycle(const NoticeLifecycle& lifecycle, const Notice& notice);

    // The reader's inbox in inbox order: the notices the actor's role may see (as "student" without an
    // actor) and the user's notifications that are not archived; either left out when it cannot be read.
    // Items whose notice is pinned by a lifecycle of the actor's school are pinned.
    FailureOr<std::vector<UnifiedInboxItem>> unifiedInbox();

    // The same two reads in bounded steps, for a caller that takes one step per turn of the event loop;
    // the service outlives them.
    std::unique_ptr<NoticeRead> visibleNoticesRead(const std::optional<QString>& type = std::nullopt,
                                                   const std::optional<QString>& userRole = std::nullopt);
    std::unique_ptr<NoticeRead> unifiedInboxRead();

    const CommunicationPlatformEngine& engine() const { return engine_; }
    std::optional<NoticeActor> actor() const;

private:
    // One page of the school's lifecycle records, those after `last` when given.
    PlatformResult<QuerySnapshot> lifecyclePage(const QString& schoolId,
                                                const std::optional<DocumentSnapshot>& last) const;
    bool mayWriteLifecycles() const;
    // Writes the lifecycle (merged) and mirrors it, whoever asks.
    FailureOr<NoticeLifecycle> storeLifecycle(const NoticeLifecycle& lifecycle);
    void startPublication(const QString& noticeId);
    // The system's move of a still due scheduled notice to published, approver unchanged.
    void publishDue(const QString& noticeId);
    FailureOr<NoticeLifecycle> moved(NoticeLifecycle lifecycle, NoticeLifecycleStatus target, bool approves);
    void mirror(const NoticeLifecycle& lifecycle);
    // Whether the lifecycles are read from the local store: offline with one.
    bool readsLocalLifecycles() const;
    // The local copies of the school's lifecycles.
    FailureOr<std::vector<NoticeLifecycle>> localLifecycles(const QString& schoolId) const;
    void log(const QString& action, const QString& details) const;
    QDateTime now() const;

    CommunicationPlatformServices services_;
    std::unique_ptr<DelayScheduler> ownScheduler_;
    CommunicationPlatformEngine engine_;
    std::set<QString> publishing_;
    // Gone with the service, so that a publication still waiting does not run.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A read of the notices a reader may see (and, for the inbox, the reader's notifications merged in inbox
// order) in steps: a step reads at most one page of notices or of lifecycle records, the lookups, the
// notifications, or judges or merges what was read.
class CommunicationPlatformService::NoticeRead {
public:
    NoticeRead(CommunicationPlatformService& service, std::optional<QString> type, std::optional<QString> userRole,
               bool inbox);

    // Takes the next step; whether the read is over.
    bool step();
    // Runs the remaining steps at once.
    void finish();
    // The documents the last step read.
    qint64 lastStepDocuments() const { return lastStepDocuments_; }

    // Once over: the notices of the type that were read (every one, seen or not), or why they were not.
    const FailureOr<std::vector<Notice>>& notices() const { return notices_; }
    // Once over: those the role may see, newest first, or why they could not be decided.
    FailureOr<std::vector<Notice>> visibleNotices() const;
    // Once over, for the inbox read: the inbox.
    const FailureOr<std::vector<UnifiedInboxItem>>& inbox() const { return inbox_; }

private:
    enum class Stage { notices, lifecycles, lookups, judge, notifications, merge, over };

    void readNoticePage();
    void readLifecyclePage();
    void failLifecycles(Failure failure);
    void lookUp();
    void judge();
    void readNotifications();
    void merge();

    CommunicationPlatformService& service_;
    std::optional<NoticeActor> actor_;
    CommunicationQueryParams params_;
    QString role_;
    bool inboxRead_;
    Stage stage_ = Stage::notices;
    qint64 lastStepDocuments_ = 0;
    std::vector<Notice> read_;
    FailureOr<std::vector<Notice>> notices_ = std::vector<Notice>{};
    std::optional<Failure> lifecycleFailure_;
    std::optional<DocumentSnapshot> lastLifecycle_;
    QHash<QString, NoticeLifecycle> lifecycles_; // the records the decision used, by notice id
    std::vector<Notice> visible_;
    std::vector<UnifiedInboxItem> items_;
    FailureOr<std::vector<UnifiedInboxItem>> inbox_ = std::vector<UnifiedInboxItem>{};
};

} // namespace morvik
