/*
 * Runs the communication service against memory, SQLite and PostgreSQL databases and checks who
 * sees which notice, who may move a lifecycle to another status, and what is left in the cloud,
 * the audit log and the local mirror. Tests act through a service made for one user, then read the
 * shared cloud directly to see what was stored. Time stands on a manual clock, and background
 * publishing waits in a manual scheduler until a test advances it. Later suites swap in failing
 * stores or switch the database rules off, to pin down what the service does by itself.
 */
#include "app/features/communication/data/communication_platform_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "app/features/communication/data/notifications_repository_impl.h"

#include "app/core/offline/memory_offline_stack.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/sync/sync_manager.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/temporary_folder.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using S = NoticeLifecycleStatus;
using testing::BackendKind;

const QString schoolA = QStringLiteral("school-a");
const QString schoolB = QStringLiteral("school-b");

// The uid is built from role and school, so equal arguments give the same person and the same role
// at two schools gives two people.
AppUser platformUser(UserRole role, const QString& school = schoolA) {
    return AppUser{
        .uid = QStringLiteral("u-%1-%2").arg(userRoleString(role), school), .role = role, .schoolId = school};
}

// Every notice made here carries the same id, so tests go by the id of the notice the service
// returns. The default day, May 1, lies before the fixture clock's June 1.
Notice platformNotice(const QString& title, const QString& audience = QStringLiteral("All"), int day = 1) {
    return Notice{.id = "own-id",
                  .title = title,
                  .content = "Body",
                  .date = PreciseDateTime(QDateTime(QDate(2026, 5, day), QTime(10, 0), Qt::LocalTime)),
                  .priority = "High",
                  .audience = audience,
                  .type = "Circular"};
}

// The notice id is a placeholder: creation is expected to store the new notice's id in its place,
// and tests that write records directly set their own.
NoticeLifecycle lifecycleOf(const QString& school, S status) {
    return NoticeLifecycle{.noticeId = "passed-id", .schoolId = school, .status = status};
}

// One service per signed-in user over one cloud under the application's rules, with a manual clock and
// scheduler, the audit trail and a memory local store.
class NoticeLifecycleService : public ::testing::TestWithParam<BackendKind> {
protected:
    // Googletest constructs the fixture's fields, the cloud among them, before it calls SetUp.
    void SetUp() override { testing::skipWhereBackendCannotStart(GetParam()); }

    // `desk`: the local store the service mirrors into, this fixture's own without one.
    CommunicationPlatformService& as(const AppUser& user, LocalDatabase* desk = nullptr) {
        // Both lambdas copy the user: the service keeps them long after the argument, often a
        // temporary, is gone.
        RegisterAccessSources access{[user] { return std::optional<AppUser>(user); }, [user] { return user.schoolId; }};
        // The backend is shared by all services while the caller differs, so each user meets the
        // same documents under their own rights.
        const DocumentDatabase database(cloud.service().backend(), testing::ruledCallerOf(user));
        // Each call builds a new service, so nothing one instance remembers in memory reaches the
        // next. They are held by pointer, which keeps the returned references valid when the
        // vector grows.
        services.push_back(std::make_unique<CommunicationPlatformService>(CommunicationPlatformServices{
            .database = database,
            .notices = std::make_shared<CommunicationRepositoryImpl>(database, access),
            .notifications = std::make_shared<NotificationsRepositoryImpl>(database, clock),
            .local = desk ? desk : &local,
            .audit = &audit,
            .access = access,
            .clock = &clock,
            .scheduler = &scheduler}));
        return *services.back();
    }
    NoticeLifecycle storedLifecycle(const QString& noticeId) {
        auto document = cloud.service().collection("notice_lifecycle").doc(noticeId).get();
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value; the
        // early return below then keeps a missing document from being dereferenced.
        EXPECT_TRUE(document && document->exists()) << noticeId.toStdString();
        if (!document || !document->exists()) return {};
        return *noticeLifecycleFromMap(documentMapToJson(document->data()));
    }
    qsizetype count(const QString& collection) { return cloud.service().collection(collection).get()->size(); }
    // Comparing the whole list with a single expected entry also proves that the action was not
    // logged twice.
    QStringList auditDetails(const QString& action) {
        QStringList details;
        for (const DocumentSnapshot& log : *cloud.service().collection("audit_logs").get())
            if (log.get("action").toText() == action) details << log.get("details").toText();
        return details;
    }
    static QStringList titlesOf(const FailureOr<std::vector<Notice>>& notices) {
        // A failure becomes an entry of the list, so a comparison shows its message and a failed
        // read cannot pass for an empty one.
        if (!notices) return {"failure: " + notices.failure().message};
        QStringList titles;
        for (const Notice& notice : *notices)
            titles << notice.title;
        return titles;
    }
    // A notice of school A created by its administrator with a lifecycle in `status`.
    Notice created(const QString& title, S status, std::optional<QDateTime> scheduledAt = std::nullopt) {
        NoticeLifecycle lifecycle = lifecycleOf(schoolA, status);
        lifecycle.scheduledAt = scheduledAt;
        // Created through a service of its own, so the service a test examines later starts
        // without any memory of this call.
        auto notice = as(admin).createWithLifecycle(lifecycle, platformNotice(title));
        EXPECT_TRUE(notice) << notice.failure().message.toStdString();
        return notice ? *notice : Notice{};
    }

    // The order of these fields matters: the scheduler and the audit logger take the clock, and
    // the logger the cloud, so those come first. The services point at the audit logger, local
    // store, clock and scheduler, and being declared after them are destroyed before them.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime)};
    ManualDelayScheduler scheduler{&clock};
    testing::RuledDocuments cloud{std::nullopt, GetParam()};
    AuditLogger audit{cloud.service(), clock};
    LocalDatabase local = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
    std::vector<std::unique_ptr<CommunicationPlatformService>> services;
    const AppUser admin = platformUser(UserRole::schoolAdmin);
};

TEST_P(NoticeLifecycleService, TwoCloseListReadsPublishADueNoticeOnceAndKeepItsApprover) {
    // Due at 08:59 by a clock that stands at 09:00.
    const Notice due = created("Due", S::scheduled, clock.now().addSecs(-60));
    // One instance for both reads, as the second must know of the publication the first has
    // started.
    CommunicationPlatformService& service = as(admin);
    EXPECT_EQ(titlesOf(service.listVisibleNotices()), QStringList({"Due"}));
    EXPECT_EQ(titlesOf(service.listVisibleNotices()), QStringList({"Due"}));
    EXPECT_EQ(storedLifecycle(due.id).status, S::scheduled) << "started, not awaited";
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "not started again while one runs";

    // Advancing by zero runs what is already due and leaves the time as it is, so the publication
    // time can be compared with the clock below.
    scheduler.advance(std::chrono::milliseconds(0));
    const NoticeLifecycle published = storedLifecycle(due.id);
    EXPECT_EQ(published.status, S::published);
    EXPECT_EQ(published.publishedAt, clock.now());
    // Nobody approved this publication, so no approver is recorded, unlike a move to published
    // made by a user, which stores that user's uid.
    EXPECT_FALSE(published.approvedBy);
    // The expected detail ends with a space, which is part of the comparison.
    EXPECT_EQ(auditDetails("comm.transition"), QStringList({due.id + " scheduled->published "}));
    EXPECT_EQ(titlesOf(service.listVisibleNotices()), QStringList({"Due"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// Of the three notices only the first is due, as it has no time set. The administrator creates
// them but lists nothing, so an empty scheduler shows that the parent's read started no
// publication.
TEST_P(NoticeLifecycleService, AParentSeesADueNoticeWithoutWritingAndNotAScheduledOne) {
    const Notice due = created("Due", S::scheduled);
    created("Tomorrow", S::scheduled, clock.now().addDays(1));
    created("Draft", S::draft);
    EXPECT_EQ(titlesOf(as(platformUser(UserRole::parent)).listVisibleNotices()), QStringList({"Due"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(storedLifecycle(due.id).status, S::scheduled);
}

TEST_P(NoticeLifecycleService, AnotherSchoolsDraftIsNotListed) {
    created("Ours", S::published);
    // The draft is hidden from school A's teacher by its school and from school B's own teacher by
    // its status, which the two lists below check separately.
    ASSERT_TRUE(as(platformUser(UserRole::schoolAdmin, schoolB))
                    .createWithLifecycle(lifecycleOf(schoolB, S::draft), platformNotice("Their draft")));
    EXPECT_EQ(titlesOf(as(platformUser(UserRole::teacher)).listVisibleNotices()), QStringList({"Ours"}));
    EXPECT_EQ(titlesOf(as(platformUser(UserRole::teacher, schoolB)).listVisibleNotices()), QStringList());
}

TEST_P(NoticeLifecycleService, ATeacherIsRefusedPublishingAndAPrincipalPublishes) {
    const Notice draft = created("Draft", S::draft);
    const AppUser teacher = platformUser(UserRole::teacher);
    // The refusal has to come before any effect: the stored status stays draft and no transition
    // is logged. The same teacher may still hand the draft in for approval.
    EXPECT_EQ(as(teacher).transition(draft.id, S::published).failure(),
              ServerFailure("Permission denied: communicationsManage"));
    EXPECT_EQ(storedLifecycle(draft.id).status, S::draft);
    EXPECT_TRUE(auditDetails("comm.transition").isEmpty());
    EXPECT_TRUE(as(teacher).transition(draft.id, S::pendingApproval));

    const AppUser principal = platformUser(UserRole::principal);
    // The principal continues from the pendingApproval the teacher left, and the returned record
    // must equal the stored one field for field.
    const auto published = as(principal).transition(draft.id, S::published);
    ASSERT_TRUE(published) << published.failure().message.toStdString();
    EXPECT_EQ(published->approvedBy, principal.uid);
    EXPECT_EQ(storedLifecycle(draft.id), *published);
    // The arrow is not a Latin-1 character; read as Latin-1 its UTF-8 bytes would turn into three
    // others and the messages would differ.
    EXPECT_EQ(as(principal).transition(draft.id, S::draft).failure(),
              ServerFailure(QString::fromUtf8("Invalid transition published \u2192 draft")));
}

TEST_P(NoticeLifecycleService, AnotherSchoolsAdministratorCannotMoveTheLifecycle) {
    const Notice draft = created("Draft", S::draft);
    // Only the refusal is checked, not its message, since the database rules apply here as well;
    // the service's own message is tested further down with the rules switched off.
    EXPECT_FALSE(as(platformUser(UserRole::schoolAdmin, schoolB)).transition(draft.id, S::archived));
    EXPECT_EQ(storedLifecycle(draft.id).status, S::draft);
    EXPECT_EQ(storedLifecycle(draft.id).schoolId, schoolA);
}

// A notice without a lifecycle record is treated as a draft when it is moved. The log entry shows
// the assumed start, draft->published, and an administrator may take that step without a pending
// approval between.
TEST_P(NoticeLifecycleService, ATransitionWithoutARecordStartsFromADraftOfTheActorsSchool) {
    const auto published = as(admin).transition("loose", S::published);
    ASSERT_TRUE(published) << published.failure().message.toStdString();
    EXPECT_EQ(published->schoolId, schoolA);
    EXPECT_EQ(published->approvedBy, admin.uid);
    EXPECT_EQ(published->publishedAt, clock.now());
    EXPECT_EQ(auditDetails("comm.transition"), QStringList({"loose draft->published "}));
}

TEST_P(NoticeLifecycleService, AStoredRecordWithoutStatusOrNoticeIdIsPublishedUnderItsDocumentsId) {
    // This record exists but lacks two fields: the status then reads as published and the notice
    // id as the document's id. That differs from a record that is absent altogether, from which a
    // transition starts as a draft.
    const DocumentMap bare{{"schoolId", schoolA}, {"expiresAt", Timestamp::fromDateTime(clock.now().addDays(2))}};
    ASSERT_TRUE(cloud.service().collection("notice_lifecycle").doc("n-bare").set(bare));
    const auto read = as(admin).getLifecycle("n-bare");
    ASSERT_TRUE(read && *read) << (read ? "none" : read.failure().message.toStdString());
    EXPECT_EQ((*read)->noticeId, "n-bare");
    EXPECT_EQ((*read)->status, S::published);
    EXPECT_EQ((*read)->expiresAt, clock.now().addDays(2));
    // An absent record is a successful read of nothing, not a failure.
    EXPECT_EQ(as(admin).getLifecycle("n-none"), FailureOr<std::optional<NoticeLifecycle>>(std::nullopt));
}

TEST_P(NoticeLifecycleService, CreateStoresTheNoticeOfTheLifecyclesSchoolAndMirrorsTheLifecycle) {
    NoticeLifecycle lifecycle = lifecycleOf(schoolA, S::published);
    // Emptied so that the stored priority can come only from the notice, which is "High".
    lifecycle.priority.clear();
    const auto notice = as(admin).createWithLifecycle(lifecycle, platformNotice("Fee due reminder"));
    ASSERT_TRUE(notice) << notice.failure().message.toStdString();
    const NoticeLifecycle stored = storedLifecycle(notice->id);
    EXPECT_EQ(stored.noticeId, notice->id);
    EXPECT_EQ(stored.priority, "High") << "the notice's, for an empty one";
    EXPECT_EQ(stored.createdBy, admin.uid);
    EXPECT_EQ(stored.publishedAt, clock.now());
    EXPECT_EQ(cloud.service().collection("notices").doc(notice->id).get()->get("schoolId").toText(), schoolA);
    EXPECT_EQ(auditDetails("comm.create"), QStringList({"Circular " + notice->id + " published"}));

    // The mirror row is filed among the messages under the notice's id with a "life_" prefix. It
    // is not marked dirty, and its payload must equal the record stored in the cloud.
    const std::optional<Json> row = local.getById(LocalEntityType::message, "life_" + notice->id);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["schoolId"], "school-a");
    EXPECT_EQ((*row)["name"], "published");
    EXPECT_EQ((*row)["dirty"], false);
    EXPECT_EQ((*row)["version"], 1);
    EXPECT_EQ((*row)["payload"], noticeLifecycleToMap(stored));
}

// One desk of school A over the fixture's cloud, as its admin: its own local store and synchroniser.
struct NoticeDesk {
    NoticeDesk(const DocumentDatabase& cloud, const AppUser& user) {
        // The cloud has to be set before build() is called. Each desk gets its own handle on the
        // shared backend, so the desks meet only through the cloud.
        offline.cloud = std::make_shared<DocumentDatabase>(cloud.backend(), testing::ruledCallerOf(user));
        // A constructor cannot report a failed build through a return value, so the result is kept
        // for the test to assert.
        ready = offline.build();
    }
    void sync() {
        // Work queued by earlier steps is let through first, so that the sync starts from a
        // settled desk.
        testing::drainEvents();
        const QFuture<void> run = offline.stack.syncManager().syncAll(schoolA, true);
        // A failed ASSERT here leaves only sync(), not the test that called it, whose later
        // expectations then still run.
        ASSERT_TRUE(testing::processEventsUntil([&] { return run.isFinished(); }));
        // The finished future is not taken as the end: the manager's own status must also stop
        // reporting a run before the copies are read.
        ASSERT_TRUE(
            testing::processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        testing::drainEvents();
    }
    // The status of the notice's lifecycle as this desk's copy holds it; "none" without a copy.
    std::string copiedStatus(const QString& noticeId) const {
        // Looks in the local store alone, so the answer changes only when something has written
        // this desk's copy.
        const std::optional<Json> row = offline.db.getById(LocalEntityType::message, "life_" + noticeId);
        return row ? (*row)["payload"].value("status", "no status") : "none";
    }

    // Members are built in this order, and the offline stack needs the folder's path, so the
    // folder must stay above it.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    bool ready = false;
};

// Desk A's copy of a lifecycle follows what desk B makes of it: moved on, it is replaced at A's next
// sync; deleted (with its log entry), it goes.
TEST_P(NoticeLifecycleService, EachDesksLifecycleCopiesFollowTheCloud) {
    NoticeDesk a(cloud.service(), admin);
    NoticeDesk b(cloud.service(), admin);
    ASSERT_TRUE(a.ready && b.ready);
    // Created through a service that mirrors into desk A's store, so A holds a copy before any
    // sync while B has to download its own.
    const auto notice =
        as(admin, &a.offline.db).createWithLifecycle(lifecycleOf(schoolA, S::published), platformNotice("Sports day"));
    ASSERT_TRUE(notice) << notice.failure().message.toStdString();
    const auto other = as(admin, &a.offline.db)
                           .createWithLifecycle(lifecycleOf(schoolA, S::published), platformNotice("Fee reminder"));
    ASSERT_TRUE(other);
    a.sync();
    b.sync();
    EXPECT_EQ(b.copiedStatus(notice->id), "published") << "desk B downloads desk A's lifecycle";

    // Archived through desk B's store: the cloud moves on, but desk A still reads published until
    // its next sync.
    ASSERT_TRUE(as(admin, &b.offline.db).transition(notice->id, S::archived));
    const DocumentDatabase asAdmin(cloud.service().backend(), testing::ruledCallerOf(admin));
    // The deletion and its log entry share one batch, so they reach the cloud in the same commit,
    // made as the administrator.
    WriteBatch removal = asAdmin.batch();
    removeWithLogEntry(removal, asAdmin, schoolA, "notice_lifecycle", other->id);
    const auto removed = removal.commit();
    ASSERT_TRUE(removed) << removed.error().message().toStdString();
    EXPECT_EQ(a.copiedStatus(notice->id), "published");
    a.sync();
    EXPECT_EQ(a.copiedStatus(notice->id), "archived");
    EXPECT_EQ(a.copiedStatus(other->id), "none");
}

TEST_P(NoticeLifecycleService, EveryLifecycleOfTheSchoolIsReadPastOnePage) {
    const DocumentDatabase service = cloud.service();
    WriteBatch batch = service.batch();
    // One record more than a page holds, so a read that stops after the first page misses exactly
    // the last one.
    const int notices = CommunicationPlatformService::lifecyclePageSize + 1;
    for (int n = 0; n < notices; ++n) {
        // Padded to four digits so that the order by text is the order by number: n-0009 comes
        // before n-0010, where n-9 would come after n-10.
        const QString id = QStringLiteral("n-%1").arg(n, 4, 10, QLatin1Char('0'));
        batch.set(service.collection("notices").doc(id), noticeToDocument(platformNotice(id), schoolA));
        NoticeLifecycle draft = lifecycleOf(schoolA, S::draft);
        draft.noticeId = id;
        batch.set(service.collection("notice_lifecycle").doc(id), documentMapFromJson(noticeLifecycleToMap(draft)));
        // Each round adds two writes, so the size grows in twos and is compared with at least the
        // maximum, not with equality.
        if (batch.size() >= maxWritesPerCommit) {
            ASSERT_TRUE(batch.commit());
            batch = service.batch();
        }
    }
    ASSERT_TRUE(batch.commit());
    // Each a draft: the last one by id, past the first page, is hidden by its record too.
    EXPECT_EQ(titlesOf(as(platformUser(UserRole::student)).listVisibleNotices()), QStringList());
}

// The title repeats the id, so the inbox lists of titles below identify the stored notification.
// The ASSERT ends only this helper.
void storeInboxNotification(const DocumentDatabase& service, const QString& id, const QString& userId,
                            bool archived = false) {
    ASSERT_TRUE(service.collection("notifications")
                    .doc(id)
                    .set({{"userId", userId},
                          {"schoolId", schoolA},
                          {"title", id},
                          {"message", "Please read"},
                          {"category", "Alert"},
                          {"timestamp", "2026-05-20T08:00:00.000"},
                          {"isRead", false},
                          {"isArchived", archived}}));
}

// Returns titles; for the notifications and most bulk notices here the title is the id. With
// markPins a pinned item gets a suffix, so one comparison checks both order and pins.
QStringList inboxIdsOf(const FailureOr<std::vector<UnifiedInboxItem>>& items, bool markPins = false) {
    if (!items) return {"failure: " + items.failure().message};
    QStringList ids;
    for (const UnifiedInboxItem& item : *items)
        ids << (markPins && item.pinned ? item.title + " (pinned)" : item.title);
    return ids;
}

TEST_P(NoticeLifecycleService, TheInboxMergesVisibleNoticesWithTheReadersOwnUnarchivedNotifications) {
    created("Published", S::published);
    created("Draft", S::draft);
    const AppUser teacher = platformUser(UserRole::teacher);
    // Only the first of the three may appear: the second is archived and the third belongs to
    // another user.
    storeInboxNotification(cloud.service(), "own", teacher.uid);
    storeInboxNotification(cloud.service(), "archived", teacher.uid, true);
    storeInboxNotification(cloud.service(), "colleague's", "u-other");
    // The notice is "High" of May 1, the notification "High" (an alert) of May 20.
    EXPECT_EQ(inboxIdsOf(as(teacher).unifiedInbox()), QStringList({"own", "Published"}));
}

TEST_P(NoticeLifecycleService, PinsComeFromTheReadersSchoolPastTwoHundredOtherRecords) {
    const Notice pinned = created("Pinned", S::published);
    created("Loose", S::published);
    const DocumentDatabase service = cloud.service();
    WriteBatch batch = service.batch();
    // Records of another school that the store lists before the reader's own.
    for (int n = 0; n < 201; ++n) {
        NoticeLifecycle other = lifecycleOf(schoolB, S::published);
        // "0-other-000" to "0-other-200" sort ahead of the school's records, so a read that took
        // the first 200 without asking for the school would not reach the pin.
        other.noticeId = QStringLiteral("0-other-%1").arg(n, 3, 10, QLatin1Char('0'));
        other.pinned = true;
        batch.set(service.collection("notice_lifecycle").doc(other.noticeId),
                  documentMapFromJson(noticeLifecycleToMap(other)));
    }
    ASSERT_TRUE(batch.commit());
    // Pinned directly in the stored record, without going through the service.
    ASSERT_TRUE(service.collection("notice_lifecycle").doc(pinned.id).update({{"pinned", true}}));

    EXPECT_EQ(inboxIdsOf(as(platformUser(UserRole::teacher)).unifiedInbox(), true),
              QStringList({"Pinned (pinned)", "Loose"}));
    // School B has 201 pinned records here but not one notice, so its inbox is empty.
    EXPECT_EQ(inboxIdsOf(as(platformUser(UserRole::teacher, schoolB)).unifiedInbox(), true), QStringList())
        << "another school's pins pin nothing of this school";
}

// Past two pages of notices and of lifecycle records the inbox is read in steps, none reading more than a
// page of either but the reader's notifications, ending as the whole read does: every visible notice,
// newest first among equals, the pin of the reader's school.
TEST_P(NoticeLifecycleService, TheInboxReadInStepsOfAPageAgreesWithTheWholeRead) {
    const DocumentDatabase service = cloud.service();
    // One notice past two full pages, so the third page holds a single one.
    const int notices = 2 * CommunicationPlatformService::noticePageSize + 1;
    // Each step below is held to the lifecycle page size whichever kind it reads; that bound
    // covers a page of notices only while theirs is no larger.
    static_assert(CommunicationPlatformService::noticePageSize <= CommunicationPlatformService::lifecyclePageSize);
    WriteBatch batch = service.batch();
    for (int n = 0; n < notices; ++n) {
        const QString id = QStringLiteral("n-%1").arg(n, 4, 10, QLatin1Char('0'));
        // Every third notice, n = 0, 3, 6 and so on, is for parents and must stay hidden from the
        // teacher.
        Notice notice = platformNotice(id, n % 3 ? QStringLiteral("All") : QStringLiteral("Parents"));
        // Notice n is n minutes older than the first, so newest first is the order of the ids.
        notice.date = PreciseDateTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::LocalTime).addSecs(-60 * n));
        batch.set(service.collection("notices").doc(id), noticeToDocument(notice, schoolA));
        // Every tenth notice is a draft, so hiding by status is mixed with hiding by audience on
        // each page.
        NoticeLifecycle lifecycle = lifecycleOf(schoolA, n % 10 ? S::published : S::draft);
        lifecycle.noticeId = id;
        // 701 leaves 2 when divided by 3 and 1 when divided by 10, so this notice is for everyone,
        // published, and therefore visible to be pinned.
        lifecycle.pinned = n == 701;
        batch.set(service.collection("notice_lifecycle").doc(id), documentMapFromJson(noticeLifecycleToMap(lifecycle)));
        if (batch.size() >= maxWritesPerCommit) {
            ASSERT_TRUE(batch.commit());
            batch = service.batch();
        }
    }
    ASSERT_TRUE(batch.commit());
    const AppUser teacher = platformUser(UserRole::teacher);
    storeInboxNotification(service, "own", teacher.uid);

    CommunicationPlatformService& inbox = as(teacher);
    const std::unique_ptr<CommunicationPlatformService::NoticeRead> read = inbox.unifiedInboxRead();
    int steps = 0;
    // step() returns true once the read is over, and that last step is counted and checked too.
    for (bool over = false; !over; ++steps) {
        over = read->step();
        EXPECT_LE(read->lastStepDocuments(), CommunicationPlatformService::lifecyclePageSize) << steps;
    }
    EXPECT_GE(steps, 3 + 3) << "three pages of notices and three of lifecycle records";
    const FailureOr<std::vector<UnifiedInboxItem>> whole = inbox.unifiedInbox();
    ASSERT_TRUE(whole && read->inbox());
    EXPECT_EQ(*read->inbox(), *whole);
    // The pin leads although its notice is among the older ones, 701 minutes before 10:00 on May
    // 1, which is 22:19 on April 30. The notification of May 20 follows, being newer than every
    // notice.
    QStringList expected{"n-0701 (pinned)", "own"};
    // So 1, 2, 4 and 5 are listed, while 3 is for parents and 10 is a draft; 701 is left out
    // because it already stands at the front.
    for (int n = 0; n < notices; ++n)
        if (n % 3 && n % 10 && n != 701) expected << QStringLiteral("n-%1").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(inboxIdsOf(read->inbox(), true), expected);
}

// The backend's name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, NoticeLifecycleService,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const ::testing::TestParamInfo<BackendKind>& info) { return info.param.name; });

// Past the database's rules, the service itself keeps a lifecycle to its school.
TEST(NoticeLifecycleSchool, AnotherSchoolsRecordIsRefusedByTheServiceAndNothingIsWritten) {
    const AppUser other = platformUser(UserRole::schoolAdmin, schoolB);
    // With no database rules in force, a refusal can only come from the service.
    testing::RuledDocuments cloud(other, testing::TestAccessRules::none);
    NoticeLifecycle lifecycle = lifecycleOf(schoolA, S::draft);
    lifecycle.noticeId = "n-a";
    ASSERT_TRUE(cloud.service()
                    .collection("notice_lifecycle")
                    .doc("n-a")
                    .set(documentMapFromJson(noticeLifecycleToMap(lifecycle))));
    RegisterAccessSources access{[other] { return std::optional<AppUser>(other); }, [other] { return other.schoolId; }};
    // The members left out keep their defaults; this move is refused, so the test needs only the
    // database, the notices and the access sources.
    CommunicationPlatformService service(CommunicationPlatformServices{
        .database = *cloud.asSignedInUser(),
        .notices = std::make_shared<CommunicationRepositoryImpl>(*cloud.asSignedInUser(), access),
        .access = access});
    EXPECT_EQ(service.transition("n-a", S::archived).failure(),
              ServerFailure("Permission denied: communicationsManage"));
    EXPECT_EQ(cloud.service().collection("notice_lifecycle").doc("n-a").get()->get("status").toText(), "draft");
}

// A cloud whose lifecycle writes fail, as a lost connection would make them.
class LifecycleWritesFail final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // One lifecycle write is enough to refuse the whole commit, so a notice in the same batch is
    // not stored either. A notice committed on its own would still reach the inner store, and the
    // test would then find it.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        for (const DocumentWrite& write : writes)
            if (write.key.collectionPath == "notice_lifecycle")
                return PlatformError(errorCodes::unavailable, "Injected failure");
        return inner_->commit(caller, writes, reads);
    }
};

// Wraps a memory database that keeps the given commit clock; the text argument is not used.
BackendKind lifecycleWritesFail() {
    return {"LifecycleWritesFail", [](const QString&, CommitClock clock) -> std::shared_ptr<DocumentDatabaseBackend> {
                return std::make_shared<LifecycleWritesFail>(
                    std::make_shared<MemoryDocumentDatabase>(std::move(clock)));
            }};
}

// A fixture type of its own, so that the failing backend runs only the test below and not every
// test of the base fixture.
class NoticeCreationFailures : public NoticeLifecycleService {};

TEST_P(NoticeCreationFailures, NeitherAFailedNoticeNorAFailedLifecycleLeavesANotice) {
    CommunicationPlatformService& service = as(admin);
    // Armed after the service is built, so that the one failure falls to the creation. Where there
    // is no such backend to arm, the failure has to come from the wrapper that refuses lifecycle
    // writes.
    if (const auto memory = cloud.ruledBackend()) memory->failNextOperations(1, errorCodes::unavailable);
    const auto created = service.createWithLifecycle(lifecycleOf(schoolA, S::draft), platformNotice("Draft"));
    EXPECT_FALSE(created);
    EXPECT_EQ(count("notices"), 0);
    EXPECT_EQ(count("notice_lifecycle"), 0);
    EXPECT_TRUE(auditDetails("comm.create").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Failures, NoticeCreationFailures,
                         ::testing::Values(testing::memoryBackend(), lifecycleWritesFail()),
                         [](const ::testing::TestParamInfo<BackendKind>& info) { return info.param.name; });

// A notifications store that cannot be read.
class UnreadableNotifications final : public NotificationsRepository {
public:
    Subscription watchUserNotifications(const QString&, AppNotificationsListener) override { return {}; }
    FailureOr<std::vector<AppNotification>> getUserNotifications(const QString&) override {
        // Counted before failing, so an attempt shows even though it returns nothing.
        ++reads;
        return ServerFailure("unavailable");
    }
    FailureOr<void> markAsRead(const QString&) override { return {}; }
    FailureOr<void> markAsUnread(const QString&) override { return {}; }
    FailureOr<void> archive(const QString&) override { return {}; }
    FailureOr<void> unarchive(const QString&) override { return {}; }
    FailureOr<void> deleteNotification(const QString&) override { return {}; }

    int reads = 0;
};

struct InboxReader {
    // Empty for a reader who is signed out.
    std::optional<AppUser> user;
    QStringList titles;
    // How many times the inbox is expected to ask for notifications, failed attempts included.
    int notificationReads;
};

class InboxWithoutNotifications : public ::testing::TestWithParam<InboxReader> {};

// Signed out, the reader is judged as a student and reads no notifications; signed in, a failed read of
// them leaves the notices listed.
TEST_P(InboxWithoutNotifications, StillListsTheNoticesTheReaderMaySeeAllUnread) {
    const InboxReader& reader = GetParam();
    testing::RuledDocuments cloud(reader.user, testing::TestAccessRules::none);
    const DocumentDatabase service = cloud.service();
    int day = 4;
    // The day is lowered before use, giving May 3, 2 and 1, so newest first keeps the order
    // Students, Teachers, All.
    for (const char* audience : {"Students", "Teachers", "All"}) {
        Notice notice = platformNotice(QString::fromLatin1(audience), QString::fromLatin1(audience), --day);
        // The empty receipt would match a signed-out reader if a missing uid were compared as
        // empty text, and the notice would wrongly show as read.
        notice.readReceipts = {"", "u-other"};
        ASSERT_TRUE(service.collection("notices").add(noticeToDocument(notice, schoolA)));
    }
    const std::optional<AppUser> user = reader.user;
    // The notice store lists the school in effect's notices; with none, nobody signed out sees any.
    RegisterAccessSources access{[user] { return user; }, [] { return std::optional(schoolA); }};
    auto notifications = std::make_shared<UnreadableNotifications>();
    CommunicationPlatformService inbox(
        CommunicationPlatformServices{.database = service,
                                      .notices = std::make_shared<CommunicationRepositoryImpl>(service, access),
                                      .notifications = notifications,
                                      .access = access});
    const auto items = inbox.unifiedInbox();
    EXPECT_EQ(inboxIdsOf(items), reader.titles);
    // A failed inbox has already been reported by the comparison above, so only a successful one
    // is walked.
    if (items)
        for (const UnifiedInboxItem& item : *items)
            EXPECT_FALSE(item.isRead) << item.title.toStdString();
    EXPECT_EQ(notifications->reads, reader.notificationReads);
}

// Signed out, the reader gets the student's two notices without a single notification read; the
// teacher gets the teachers' two after one failed read, which is not retried.
INSTANTIATE_TEST_SUITE_P(Readers, InboxWithoutNotifications,
                         ::testing::Values(InboxReader{std::nullopt, {"Students", "All"}, 0},
                                           InboxReader{platformUser(UserRole::teacher), {"Teachers", "All"}, 1}));

} // namespace
} // namespace morvik
