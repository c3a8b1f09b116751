/*
 * Tests how the HR repository decides, stores and counts leave. The tests seed documents through
 * one database handle, let a repository act as a signed-in user through another, and then inspect
 * the stored request, balance, notification or audit entry. A decision touches three of these
 * together: the request's status, the employee's balance and a notice to the applicant. The
 * repository learns who is acting, and for which school, from the access sources in its options,
 * which are set before it is constructed.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/features/hr/data/leave_documents.h"
#include "app/core/session/core_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Shared by the users, the access sources and the seeded documents, so that they agree on the
// school. One test stores a holiday of another school as a contrast.
const QString leaveOpsSchool = QStringLiteral("school-a");

AppUser leaveOpsUser(UserRole role, const QString& uid) {
    return AppUser{.uid = uid, .role = role, .schoolId = leaveOpsSchool};
}

// The user is captured by copy, so the callbacks stay valid after this function returns.
RegisterAccessSources leaveOpsAccess(std::optional<AppUser> user) {
    return RegisterAccessSources{[user] { return user; }, [] { return std::optional(leaveOpsSchool); }};
}

struct DecisionCase {
    const char* name;
    // The role of the acting user, which decides whether the repository permits the decision.
    UserRole decider;
    const char* type;
    double days;
    // The stored balance document: none for a missing one, else its one bucket's value (text: unreadable).
    std::optional<DocumentValue> bucketBefore;
    // The balance field to inspect, which need not be named like the leave type: maternity leave
    // draws on "medical", and the unpaid row watches "casual".
    const char* bucket;
    // The status stored before the decision. It determines whether days are taken, given back or
    // left alone.
    const char* oldStatus;
    LeaveRequestStatus newStatus;
    // Not set for the unreadable balance, where no number can be expected.
    std::optional<double> bucketAfter;
    // The failure's message, or how it begins.
    std::optional<QString> failure;
    std::optional<QString> notice;
};

TEST(HrDecideLeave, MovesTheBalanceByTheStoredStatusAndNotifiesTheApplicant) {
    using S = LeaveRequestStatus;
    // Days move only when a request enters or leaves the approved status. Approving 2 days turns
    // 12 into 10, from pending or forwarded alike; approving again stays at 10; rejecting an
    // approved leave of 3 days gives 15 + 3 = 18; rejecting a pending one leaves 15. Unpaid leave
    // of 40 days takes nothing, and creates the balance with its default of 12 casual days.
    // Maternity leave of 12 days against 10 is refused.
    const std::vector<DecisionCase> cases{
        {"a first approval", UserRole::hrManager, "casual", 2, DocumentValue(12.0), "casual", "pending", S::approved,
         10.0, std::nullopt, "Leave Approved"},
        {"approving twice", UserRole::hrManager, "casual", 2, DocumentValue(10.0), "casual", "approved", S::approved,
         10.0, std::nullopt, "Leave Approved"},
        {"approving after forward", UserRole::principal, "casual", 2, DocumentValue(12.0), "casual", "forwarded",
         S::approved, 10.0, std::nullopt, "Leave Approved"},
        {"unpaid, creating the missing balance", UserRole::hrManager, "unpaid", 40, std::nullopt, "casual", "pending",
         S::approved, 12.0, std::nullopt, "Leave Approved"},
        {"maternity beyond medical", UserRole::hrManager, "maternity", 12, DocumentValue(10.0), "medical", "pending",
         S::approved, 10.0, "Insufficient Maternity balance (10.0 left, need 12.0)", std::nullopt},
        {"rejecting an approved earned leave", UserRole::hrManager, "earned", 3, DocumentValue(15.0), "earned",
         "approved", S::rejected, 18.0, std::nullopt, "Leave Rejected"},
        {"rejecting a pending one", UserRole::hrManager, "earned", 3, DocumentValue(15.0), "earned", "pending",
         S::rejected, 15.0, std::nullopt, "Leave Rejected"},
        {"forwarding", UserRole::hrManager, "casual", 1, DocumentValue(12.0), "casual", "pending", S::forwarded, 12.0,
         std::nullopt, "Leave Updated"},
        {"an unreadable balance", UserRole::hrManager, "casual", 2, DocumentValue("twelve"), "casual", "pending",
         S::approved, std::nullopt, "casual", std::nullopt},
        {"a user without leaveApprove", UserRole::accountant, "casual", 2, DocumentValue(12.0), "casual", "pending",
         S::approved, 12.0, "Permission denied: leaveApprove", std::nullopt},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AppUser decider = leaveOpsUser(c.decider, "decider-1");
        // A new store for every row, so balances and notices cannot carry over and the count of
        // notices can be exact.
        testing::RuledDocuments documents(decider);
        const DocumentDatabase service = documents.service();
        ASSERT_TRUE(service.collection(collections::users)
                        .doc("applicant-1")
                        .set({{"schoolId", leaveOpsSchool}, {"role", "teacher"}}));
        // The request names the applicant's account itself. No employee document is stored in this
        // test, so the notice cannot depend on one.
        ASSERT_TRUE(service.collection(collections::hrLeaveRequests)
                        .doc("r1")
                        .set({{"schoolId", leaveOpsSchool},
                              {"employeeId", "e1"},
                              {"employeeName", "Asha Rao"},
                              {"type", c.type},
                              {"days", c.days},
                              {"status", c.oldStatus},
                              {"userId", "applicant-1"}}));
        // Without a starting value no balance document is stored at all, which differs from a
        // document with an empty bucket.
        if (c.bucketBefore)
            ASSERT_TRUE(service.collection(collections::hrLeaveBalances)
                            .doc("e1")
                            .set({{"employeeId", "e1"}, {"schoolId", leaveOpsSchool}, {c.bucket, *c.bucketBefore}}));
        HrRepositoryOptions options;
        options.access = leaveOpsAccess(decider);
        HrRepository hr(*documents.asSignedInUser(), std::move(options));

        const auto decided = hr.decideLeave("decider-1", "r1", c.newStatus);
        const DocumentSnapshot request = *service.collection(collections::hrLeaveRequests).doc("r1").get();
        const DocumentSnapshot balance = *service.collection(collections::hrLeaveBalances).doc("e1").get();
        const auto notices = service.collection(collections::notifications).get();
        // A refused decision must leave no trace: the status, the balance and the decision time
        // are unchanged and no notice is sent.
        if (c.failure) {
            ASSERT_FALSE(decided);
            // The expected text may occur anywhere in the message. The unreadable balance relies
            // on this, as its row gives only the field name "casual".
            EXPECT_TRUE(decided.failure().message.contains(*c.failure)) << decided.failure().message.toStdString();
            EXPECT_EQ(request.get("status"), DocumentValue(c.oldStatus)) << "the request keeps its status";
            EXPECT_FALSE(request.contains("decidedAt"));
            if (c.bucketBefore) EXPECT_EQ(balance.get(c.bucket), *c.bucketBefore) << "the stored balance stays";
            EXPECT_EQ(notices->size(), 0);
            continue;
        }
        ASSERT_TRUE(decided) << decided.failure().message.toStdString();
        EXPECT_EQ(request.get("status"), DocumentValue(LeaveRequestStatusX::name(c.newStatus)));
        EXPECT_EQ(request.get("approverId"), DocumentValue("decider-1"));
        EXPECT_TRUE(request.get("decidedAt").isTimestamp());
        // An approval leaves a balance behind even where none was stored, so it is checked in that
        // case too. For other decisions there is something to compare only if the row stored a
        // balance.
        if (c.bucketBefore || c.newStatus == S::approved)
            EXPECT_EQ(balance.get(c.bucket), DocumentValue(*c.bucketAfter));
        // Exactly one notice per successful decision, even for the second approval that moves no
        // days.
        ASSERT_EQ(notices->size(), 1);
        const DocumentSnapshot& notice = notices->documents().front();
        EXPECT_EQ(notice.get("userId"), DocumentValue("applicant-1"));
        // Forwarding has no title of its own and uses "Leave Updated"; the message below names the
        // actual status.
        EXPECT_EQ(notice.get("title"), DocumentValue(*c.notice));
        EXPECT_EQ(
            notice.get("message"),
            DocumentValue(QStringLiteral("Your leave request was %1.").arg(LeaveRequestStatusX::name(c.newStatus))));
        EXPECT_EQ(notice.get("notificationType"), DocumentValue("leaveApproval"));
        EXPECT_EQ(notice.get("schoolId"), DocumentValue(leaveOpsSchool));
    }
}

TEST(HrDecideLeave, FindsTheApplicantThroughTheEmployeeAndReachesTheTeachersAccount) {
    const AppUser manager = leaveOpsUser(UserRole::hrManager, "hr-1");
    testing::RuledDocuments documents(manager);
    const DocumentDatabase service = documents.service();
    // The requests in this test carry no account, so the applicant must be found through the
    // employee. e1 is linked to teacher-7 and e2 to nobody.
    ASSERT_TRUE(service.collection(collections::hrEmployees)
                    .doc("e1")
                    .set({{"schoolId", leaveOpsSchool}, {"firstName", "Asha"}, {"userId", "teacher-7"}}));
    ASSERT_TRUE(service.collection(collections::hrEmployees).doc("e2").set({{"schoolId", leaveOpsSchool}}));
    ASSERT_TRUE(service.collection(collections::users)
                    .doc("teacher-7")
                    .set({{"schoolId", leaveOpsSchool}, {"role", "teacher"}}));
    for (const auto& [id, employee] : {std::pair{"r1", "e1"}, std::pair{"r2", "e2"}})
        ASSERT_TRUE(service.collection(collections::hrLeaveRequests)
                        .doc(id)
                        .set({{"schoolId", leaveOpsSchool}, {"employeeId", employee}, {"status", "pending"}}));
    HrRepositoryOptions options;
    options.access = leaveOpsAccess(manager);
    HrRepository hr(*documents.asSignedInUser(), std::move(options));
    ASSERT_TRUE(hr.decideLeave("hr-1", "r1", LeaveRequestStatus::forwarded));
    // Having no one to notify is not an error: the decision succeeds without a notice.
    ASSERT_TRUE(hr.decideLeave("hr-1", "r2", LeaveRequestStatus::rejected)) << "nobody to notify";
    // No request r9 is stored, so the decision fails with a message instead of creating one.
    const auto missing = hr.decideLeave("hr-1", "r9", LeaveRequestStatus::approved);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().message, "Leave request not found");

    // Opens the same backend with the teacher's identity, to show that a notice written on behalf
    // of the manager can be read by its recipient.
    const DocumentDatabase asTeacher(documents.ruledBackend(),
                                     testing::ruledCallerOf(leaveOpsUser(UserRole::teacher, "teacher-7")));
    const auto received =
        asTeacher.collection(collections::notifications).whereEqualTo("userId", QStringLiteral("teacher-7")).get();
    ASSERT_TRUE(received) << received.error().message().toStdString();
    ASSERT_EQ(received->size(), 1);
    EXPECT_EQ(received->documents().front().get("title"), DocumentValue("Leave Updated"));
    // The total confirms that neither the rejection for e2 nor the decision on r9 added a notice.
    EXPECT_EQ(service.collection(collections::notifications).get()->size(), 1);
}

class HrApplyLeaveTest : public ::testing::Test {
protected:
    // Must stay declared before the offline stack, which takes its path on construction. Members
    // are destroyed in reverse order, so the stack is also gone before the folder.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

TEST_F(HrApplyLeaveTest, StoresTheRequestWithItsMirrorMarkerAndAuditAndNoFilersAccount) {
    ASSERT_TRUE(offline.build());
    HrRepositoryOptions options;
    // The options take addresses of the fixture's members, which outlive the repository local to
    // the test.
    options.clock = &offline.clock;
    options.access = leaveOpsAccess(leaveOpsUser(UserRole::hrManager, "hr-1"));
    // Built from the access sources, so these have to be assigned first.
    options.resolveActor = hrActorResolver(options.access);
    options.audit = std::make_shared<AuditLogger>(*offline.cloud, offline.clock);
    options.localDb = &offline.db;
    options.queue = &offline.stack.syncQueue();
    HrRepository hr(*offline.cloud, std::move(options));
    // No type, school or id is filled in. The type defaults to casual, as the audit text shows,
    // the school comes from the access sources, and the id is returned by applyLeave.
    LeaveRequest request;
    request.employeeId = "e1";
    request.employeeName = "Asha Rao";
    request.fromDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::LocalTime);
    request.toDate = QDateTime(QDate(2025, 3, 8), QTime(0, 0), Qt::LocalTime);
    request.days = 2;
    request.createdAt = offline.clock.now();
    const auto id = hr.applyLeave(request);
    ASSERT_TRUE(id) << id.failure().message.toStdString();
    const DocumentSnapshot stored = *offline.cloud->collection(collections::hrLeaveRequests).doc(*id).get();
    EXPECT_EQ(stored.get("schoolId"), DocumentValue(leaveOpsSchool));
    // The signed-in manager files the request for someone else and must not be recorded as the
    // applicant, who would otherwise be the wrong person to notify.
    EXPECT_FALSE(stored.contains("userId")) << "an employee without a linked account";
    EXPECT_TRUE(offline.db.getById(LocalEntityType::hrLeave, *id));
    QStringList markers;
    // An item without a key is listed as an empty text, so it would make the comparison below fail
    // rather than go unnoticed.
    for (const SyncQueueItemModel& item : offline.stack.syncQueue().allItems().value())
        markers << item.idempotencyKey.value_or(QString());
    // The key combines collection, operation and the new id, and it is the sole entry in the
    // queue.
    EXPECT_EQ(markers, QStringList{"hr:hr_leave_requests:create:" + *id});
    const auto trail = offline.cloud->collection(collections::auditLogs).get();
    ASSERT_EQ(trail->size(), 1);
    EXPECT_EQ(trail->documents().front().get("action"), DocumentValue("leave.apply"));
    EXPECT_EQ(trail->documents().front().get("details"), DocumentValue("Leave casual for Asha Rao days=2.0"));
}

TEST(HrLeaveReads, CountsDaysOverTheSchoolsHolidaysAndFallsBackToTheDefaultBalance) {
    testing::RuledDocuments documents(leaveOpsUser(UserRole::hrManager, "hr-1"));
    const DocumentDatabase service = documents.service();
    ASSERT_TRUE(service.collection(collections::hrHolidays)
                    .doc("h1")
                    .set({{"schoolId", leaveOpsSchool}, {"date", "2025-03-08"}}));
    // Another school's holiday on a day inside the range counted below. If it were included, the
    // result would be 1 and not 2.
    ASSERT_TRUE(
        service.collection(collections::hrHolidays).doc("h2").set({{"schoolId", "school-b"}, {"date", "2025-03-07"}}));
    ASSERT_TRUE(service.collection(collections::hrLeaveBalances)
                    .doc("e1")
                    .set({{"employeeId", "e1"}, {"schoolId", leaveOpsSchool}, {"casual", 3.0}}));
    HrRepositoryOptions options;
    options.access = leaveOpsAccess(leaveOpsUser(UserRole::hrManager, "hr-1"));
    HrRepository hr(*documents.asSignedInUser(), std::move(options));
    EXPECT_EQ(hr.holidayKeysForSchool(leaveOpsSchool), QSet<QString>{"2025-03-08"});
    const QDateTime from(QDate(2025, 3, 7), QTime(0, 0), Qt::LocalTime);
    // The range includes both ends: 7, 8 and 9 March are three days, and the holiday on the 8th
    // leaves two. Sunday the 9th is counted.
    EXPECT_EQ(hr.calculateLeaveDays(from, from.addDays(2), false, leaveOpsSchool), 2.0);
    // A leave that falls wholly on a holiday costs nothing.
    EXPECT_EQ(hr.calculateLeaveDays(from.addDays(1), from.addDays(1), false, leaveOpsSchool), 0.0);
    EXPECT_EQ(hr.getLeaveBalance("e1").casual, 3.0);
    // A stored balance without this bucket reads as zero, whereas an employee with no balance
    // document, like e2 below, gets the full default. The two cases must not be merged.
    EXPECT_EQ(hr.getLeaveBalance("e1").medical, 0.0) << "a missing bucket";
    EXPECT_EQ(hr.getLeaveBalance("e2"), LeaveBalance::defaultFor("e2"));
}

} // namespace
} // namespace morvik
