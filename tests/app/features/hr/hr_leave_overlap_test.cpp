/*
 * Checks that an employee cannot hold two live leave requests sharing a day, whether the clash
 * comes from applying, from a race between two desks, or from approving an older conflicting
 * request. Each test seeds requests straight into the cloud through a service identity, acts
 * through an HrRepository under the access rules, then reads the cloud back to see what was
 * written. The fixture's two repositories share one cloud, but only thisDesk commits through the
 * wrapper that can let the other desk in first.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/session/user_role.h"
#include "app/features/hr/data/leave_documents.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/second_desk_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString overlapSchool = QStringLiteral("school-a");

// Maps a day number to local midnight of that day in March 2027: day 3 adds 2 to 1 March and gives
// 3 March.
QDateTime overlapDay(int day) {
    return QDateTime(QDate(2027, 3, 1).addDays(day - 1), QTime(0, 0), Qt::LocalTime);
}

// Both ends count as leave, so 3 to 7 gives 7 - 3 + 1 = 5 days. Every request built here has the
// same creation time, so that field cannot decide which of several leaves a refusal names.
LeaveRequest overlapRequest(const QString& employeeId, int firstDay, int lastDay,
                            LeaveRequestStatus status = LeaveRequestStatus::pending) {
    LeaveRequest request;
    request.schoolId = overlapSchool;
    request.employeeId = employeeId;
    request.employeeName = employeeId == QLatin1String("e1") ? QStringLiteral("Asha Rao") : QStringLiteral("Bala K");
    request.fromDate = overlapDay(firstDay);
    request.toDate = overlapDay(lastDay);
    request.days = lastDay - firstDay + 1;
    request.status = status;
    request.createdAt = overlapDay(1);
    return request;
}

// Two desks of one school's HR manager on one cloud, under the application's access rules: this desk's
// commits go through a backend where the other desk may act just before them.
class HrLeaveOverlapTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    // The access rules go onto the cloud before either repository is built, so both desks work
    // under them from the first call. A failed assertion here makes GoogleTest skip the test body,
    // which would otherwise use a null cloud.
    void SetUp() override {
        cloud = GetParam().make(folder.path(), systemCommitTime);
        ASSERT_TRUE(cloud);
        cloud->setAccessRules(tenantAccessRulesFor(cloud, tenantAccessRuleTable()));
        desks = std::make_shared<testing::SecondDeskBackend>(cloud);
        thisDesk.emplace(DocumentDatabase(desks, caller()), options());
        otherDesk.emplace(DocumentDatabase(cloud, caller()), options());
    }

    CallerIdentity caller() const { return {manager.uid, userRoleString(manager.role), overlapSchool}; }
    // The access lambda holds its own copy of manager, so changing the member later does not
    // change who an already built repository acts for.
    HrRepositoryOptions options() {
        HrRepositoryOptions options;
        options.access = RegisterAccessSources{[user = manager] { return std::optional(user); },
                                               [] { return std::optional(overlapSchool); }};
        options.clock = &clock;
        return options;
    }
    DocumentDatabase service() const { return DocumentDatabase(cloud, serviceCallerIdentity()); }
    // A request stored past the repository, as older data may hold it.
    void store(const QString& id, const LeaveRequest& request) const {
        // Writing as the service identity lets a test plant conflicts that applyLeave would
        // refuse. A failed assertion returns from this helper alone: the calling test is marked
        // failed but goes on.
        ASSERT_TRUE(service().collection(collections::hrLeaveRequests).doc(id).set(leaveRequestToDocument(request)));
    }
    qsizetype storedRequests() const { return service().collection(collections::hrLeaveRequests).get()->size(); }
    DocumentValue storedStatus(const QString& id) const {
        return service().collection(collections::hrLeaveRequests).doc(id).get()->get("status");
    }

    // Members are destroyed in reverse order: the repositories first, then the backends, then the
    // clock they were given, and last the folder whose path the backend uses. Keep folder and
    // clock above the rest.
    testing::TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2027, 2, 20), QTime(9, 0))};
    AppUser manager{.uid = QStringLiteral("hr-1"), .role = UserRole::hrManager, .schoolId = overlapSchool};
    std::shared_ptr<DocumentDatabaseBackend> cloud;
    std::shared_ptr<testing::SecondDeskBackend> desks;
    std::optional<HrRepository> thisDesk;
    std::optional<HrRepository> otherDesk;
};

struct OverlapCase {
    const char* name;
    LeaveRequestStatus held;
    const char* employee;
    int firstDay;
    int lastDay;
    bool refused;
};

// The held leave covers both its end days, so 1 to 3 clashes on day 3 and 7 to 9 on day 7, while 1
// to 2 and 8 to 9 only sit beside it. Pending, forwarded and approved leave holds its days;
// rejected and cancelled leave releases them.
TEST_P(HrLeaveOverlapTest, RefusesARequestThatSharesADayWithAnotherLiveOneOfTheEmployee) {
    using S = LeaveRequestStatus;
    // The stored request is of e1 for 3 to 7 March.
    const std::vector<OverlapCase> cases{
        {"inside", S::pending, "e1", 4, 5, true},
        {"around", S::pending, "e1", 1, 10, true},
        {"the same days", S::pending, "e1", 3, 7, true},
        {"touching its first day", S::pending, "e1", 1, 3, true},
        {"touching its last day", S::pending, "e1", 7, 9, true},
        {"over an approved one", S::approved, "e1", 5, 9, true},
        {"over a forwarded one", S::forwarded, "e1", 5, 9, true},
        {"the day after", S::pending, "e1", 8, 9, false},
        {"the day before", S::pending, "e1", 1, 2, false},
        {"another employee", S::pending, "e2", 4, 5, false},
        {"over a rejected one", S::rejected, "e1", 4, 5, false},
        {"over a cancelled one", S::cancelled, "e1", 4, 5, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one cloud, so earlier requests are removed first. Otherwise the 4 to 5
        // request accepted over the rejected leave would clash with the same days in the cancelled
        // case.
        for (const DocumentSnapshot& stored : *service().collection(collections::hrLeaveRequests).get())
            ASSERT_TRUE(stored.reference().remove());
        store("held", overlapRequest("e1", 3, 7, c.held));
        const auto applied = thisDesk->applyLeave(overlapRequest(c.employee, c.firstDay, c.lastDay));
        if (c.refused) {
            ASSERT_FALSE(applied);
            // The message gives the dates of the stored leave, not those asked for, so it is the
            // same in every refused case.
            EXPECT_EQ(applied.failure().message, "Overlaps the leave of Mar 3, 2027 to Mar 7, 2027");
            EXPECT_EQ(storedRequests(), 1) << "nothing is written";
        } else {
            ASSERT_TRUE(applied) << applied.failure().message.toStdString();
            EXPECT_EQ(storedRequests(), 2);
        }
    }
}

TEST_P(HrLeaveOverlapTest, NamesTheEarliestOverlappedLeaveAndNumbersTheEmployeesRequests) {
    // The later leave is stored under the id that sorts first. A request for 3 to 8 meets both
    // leaves, on day 8 here and on days 3 and 4 of the other, so naming 2 to 4 March shows that
    // the choice goes by date and not by id.
    store("a", overlapRequest("e1", 8, 9));
    store("b", overlapRequest("e1", 2, 4));
    const auto refused = thisDesk->applyLeave(overlapRequest("e1", 3, 8));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, "Overlaps the leave of Mar 2, 2027 to Mar 4, 2027");
    // 5 to 7 fits exactly between the leave ending on 4 and the one starting on 8. Two requests
    // are stored, so this one is number 3; the refused one used up no number.
    const auto applied = thisDesk->applyLeave(overlapRequest("e1", 5, 7));
    ASSERT_TRUE(applied) << applied.failure().message.toStdString();
    EXPECT_EQ(*applied, "e1-L3") << "the employee's third request";
}

TEST_P(HrLeaveOverlapTest, TwoDesksRequestingOverlappingLeaveStoreOne) {
    // An empty optional means the other desk never acted; a filled one holds its answer. The hook
    // writes to it by reference, so it has to outlive the applyLeave call below.
    std::optional<FailureOr<QString>> other;
    // The other desk stores its request after this desk found the days free, before this desk writes.
    desks->secondDesk = [&] { other = otherDesk->applyLeave(overlapRequest("e1", 5, 9)); };
    // otherDesk commits 5 to 9 straight to the cloud from inside this call, without passing the
    // hook itself. That leave shares days 5, 6 and 7 with this one, so a check made only before
    // the commit would let both through.
    const auto mine = thisDesk->applyLeave(overlapRequest("e1", 3, 7));
    ASSERT_TRUE(other && *other) << (other ? other->failure().message.toStdString() : "the other desk never ran");
    ASSERT_FALSE(mine);
    EXPECT_EQ(mine.failure().message, "Overlaps the leave of Mar 5, 2027 to Mar 9, 2027");
    EXPECT_EQ(storedRequests(), 1);
}

TEST_P(HrLeaveOverlapTest, ATeachersOwnOverlappingRequestIsRefusedToo) {
    const AppUser teacher{.uid = QStringLiteral("t-1"), .role = UserRole::teacher, .schoolId = overlapSchool};
    // Both the access sources and the database identity are switched to the teacher; leaving
    // either on the manager would no longer exercise a teacher's own request.
    HrRepositoryOptions own = options();
    own.access = RegisterAccessSources{[teacher] { return std::optional(teacher); },
                                       [] { return std::optional(overlapSchool); }};
    HrRepository portal(DocumentDatabase(cloud, {teacher.uid, userRoleString(teacher.role), overlapSchool}),
                        std::move(own));
    LeaveRequest request = overlapRequest("t-1", 3, 7);
    request.userId = teacher.uid;
    ASSERT_TRUE(portal.applyLeave(request));
    // The same object is sent again with moved dates: 6 to 8 shares days 6 and 7 with the stored 3
    // to 7.
    request.fromDate = overlapDay(6);
    request.toDate = overlapDay(8);
    const auto refused = portal.applyLeave(request);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, "Overlaps the leave of Mar 3, 2027 to Mar 7, 2027");
    EXPECT_EQ(storedRequests(), 1);
}

TEST_P(HrLeaveOverlapTest, AnApprovalOverAnotherLiveRequestIsRefusedAndMovesNoBalance) {
    // Two overlapping requests that older data holds; the approved one stands.
    store("first", overlapRequest("e1", 3, 7, LeaveRequestStatus::approved));
    // Shares days 5 to 7 with the approved leave. The next request, 10 to 11, starts the day after
    // this one ends and so conflicts with neither.
    store("second", overlapRequest("e1", 5, 9));
    store("later", overlapRequest("e1", 10, 11));
    const auto refused = thisDesk->decideLeave("hr-1", "second", LeaveRequestStatus::approved);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, "Overlaps the leave of Mar 3, 2027 to Mar 7, 2027");
    EXPECT_EQ(storedStatus("second"), DocumentValue("pending"));
    // Balances are keyed by employee id and no earlier step creates one, so a document here would
    // mean that the refused approval had already moved days.
    EXPECT_FALSE(service().collection(collections::hrLeaveBalances).doc("e1").get()->exists());

    ASSERT_TRUE(thisDesk->decideLeave("hr-1", "later", LeaveRequestStatus::approved));
    // Rejecting the approved leave gives its days back. Nothing live then overlaps 5 to 9, and the
    // approval refused above goes through.
    ASSERT_TRUE(thisDesk->decideLeave("hr-1", "first", LeaveRequestStatus::rejected));
    const auto approved = thisDesk->decideLeave("hr-1", "second", LeaveRequestStatus::approved);
    ASSERT_TRUE(approved) << approved.failure().message.toStdString();
    EXPECT_EQ(storedStatus("second"), DocumentValue("approved"));
}

// Every test runs on both the in-memory and the SQLite backend, and the backend's name becomes
// part of the test name, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Backends, HrLeaveOverlapTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
