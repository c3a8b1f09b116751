// What a desk's download asks the cloud for, by the collection's access row and the caller's role.
#include "app/core/offline/sync/download_reach.h"

#include "app/core/session/tenant_access_rule_builders.h"
#include "app/core/session/user_role_permissions.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/document_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace morvik {
namespace {

using P = AppPermission;
using Kind = DownloadReach::Kind;

// Holders of either fee permission read the whole school's ledgers. For other callers studentId
// ties a ledger to a person, so a student or parent reaches only their own.
TenantAccessRule reachLedgers() {
    return ownPeopleRow(schoolRow("fee_ledgers", {P::feesView, P::feesManage}, {P::feesManage}), "studentId");
}

// Adds a condition to reads by one's own people: only cards whose status is Published. The reach
// has to carry the same field and value, or the download would ask for cards the row hides.
TenantAccessRule reachCards() {
    TenantAccessRule cards = ownPeopleRow(schoolRow("report_cards", {P::examManage}, {P::examManage}), "studentId");
    cards.ownPeopleReadField = QStringLiteral("status");
    cards.ownPeopleReadValue = QStringLiteral("Published");
    return cards;
}

TenantAccessRule reachAttendance() {
    TenantAccessRule attendance =
        ownPeopleRow(schoolRow("attendance", {P::attendanceView}, {P::attendanceManage}), "targetId");
    // Lets staff without attendanceView read the records that name them in targetId, if their role
    // holds this permission. It is stored by name, not as the enum value.
    attendance.ownRecordReadPermissions = {appPermissionName(P::attendanceViewOwn)};
    return attendance;
}

struct DownloadReachCase {
    // Also becomes part of the GoogleTest name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // A function, so that a row can name a shared builder or give a lambda; an empty result means
    // the collection has no access row.
    std::function<std::optional<TenantAccessRule>()> rule;
    QString uid;
    QString role;
    DownloadReach expected;
};

// Without a field the people are matched against the record's own id. linked marks people taken
// from a parent's link record, as opposed to the caller's own uid.
DownloadReach reachOf(QStringList people, std::optional<QString> field, bool linked = false) {
    return DownloadReach{
        .kind = Kind::ownPeople, .people = std::move(people), .personField = std::move(field), .linked = linked};
}

class DownloadReachOfRow : public ::testing::TestWithParam<DownloadReachCase> {
protected:
    // Shared by the service client that fills it and the caller's client under test. GoogleTest
    // builds a new fixture for each case, so each starts with just the link record of p1.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();

    void SetUp() override {
        DocumentDatabase service(backend, serviceCallerIdentity());
        DocumentMap parent;
        parent.set("schoolId", "s1");
        // c1 is listed twice on purpose: the expected reach names c1 and c2 once each, or the same
        // records would be asked for twice.
        parent.set("linkedStudentIds", DocumentList{DocumentValue("c1"), DocumentValue("c2"), DocumentValue("c1")});
        ASSERT_TRUE(service.collection("parents").doc("p1").set(parent));
    }
};

TEST_P(DownloadReachOfRow, AsksForWhatTheRowLetsTheCallerRead) {
    const DownloadReachCase& c = GetParam();
    const DocumentDatabase cloud(backend, CallerIdentity{c.uid, c.role, QStringLiteral("s1")});
    const std::optional<TenantAccessRule> rule = c.rule();
    // A null pointer stands for a collection without a row. Otherwise the pointer leads into the
    // local rule, which has to live through the call.
    const auto reach = downloadReachOf(rule ? &*rule : nullptr, cloud);
    ASSERT_TRUE(reach) << reach.failure().message.toStdString();
    EXPECT_EQ(*reach, c.expected);
}

// Three outcomes that look alike are kept apart. Parent p9 has no link record and gets ownPeople
// with an empty list; the librarian has no way to read ledgers and gets none; a caller with an
// empty role gets everything, which leaves the decision to the cloud.
INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadReachOfRow,
    ::testing::Values(
        DownloadReachCase{"ParentReadsTheLinkedStudentsOnce", reachLedgers, "p1", "parent",
                          reachOf({"c1", "c2"}, "studentId", true)},
        DownloadReachCase{"ParentWithoutALinkRecordReadsNobody", reachLedgers, "p9", "parent",
                          reachOf({}, "studentId", true)},
        DownloadReachCase{"StudentReadsThemselves", reachLedgers, "c3", "student", reachOf({"c3"}, "studentId")},
        DownloadReachCase{"AStudentsRecordIsReadById",
                          [] { return studentRecordsRow(schoolRow("students", {P::studentView}, {})); }, "c3",
                          "student", reachOf({"c3"}, std::nullopt)},
        DownloadReachCase{"OnlyTheVisibleCardsAreAskedFor", reachCards, "c3", "student",
                          [] {
                              // Built in a lambda called on the spot, because reachOf() takes no
                              // visible field or value.
                              DownloadReach reach = reachOf({"c3"}, "studentId");
                              reach.visibleField = QStringLiteral("status");
                              reach.visibleValue = QStringLiteral("Published");
                              return reach;
                          }()},
        DownloadReachCase{"StaffHoldingAReadPermissionReadTheSchool", reachLedgers, "a1", "accountant",
                          DownloadReach::everything()},
        DownloadReachCase{"StaffWithoutOneReadNothing", reachLedgers, "l1", "librarian", {.kind = Kind::none}},
        DownloadReachCase{"StaffWhoSeeTheirOwnAttendanceReadTheirOwn", reachAttendance, "l1", "librarian",
                          reachOf({"l1"}, "targetId")},
        DownloadReachCase{"ARegistersOwnRecordIsReadById",
                          [] { return registerRow("teachers", {P::teacherManage}, {P::teacherManage}); }, "c3",
                          "student", reachOf({"c3"}, std::nullopt)},
        DownloadReachCase{"APlatformRowIsReadByNoMember",
                          [] { return platformRow("tenants", {}); },
                          "p1",
                          "parent",
                          {.kind = Kind::none}},
        DownloadReachCase{"ThePlatformReadsTheSchool", reachLedgers, "root", "superadmin", DownloadReach::everything()},
        DownloadReachCase{"ACallerWithoutAProfileIsLeftToTheCloud", reachLedgers, "p1", "",
                          DownloadReach::everything()},
        DownloadReachCase{"ACollectionWithoutARowIsLeftToTheCloud", [] { return std::optional<TenantAccessRule>(); },
                          "p1", "parent", DownloadReach::everything()}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected reaches above rest on what each role holds. If the librarian gained feesView, for
// example, the none case would fail; this test then shows that the role changed and not the reach.
TEST(DownloadReachOfRowRoles, TheRolesOfTheTableHoldWhatItAssumes) {
    EXPECT_TRUE(UserRolePermissions::holds(UserRole::accountant, P::feesView));
    for (P permission : {P::feesView, P::feesManage})
        EXPECT_FALSE(UserRolePermissions::holds(UserRole::librarian, permission));
    EXPECT_TRUE(UserRolePermissions::holds(UserRole::librarian, P::attendanceViewOwn));
    EXPECT_FALSE(UserRolePermissions::holds(UserRole::librarian, P::attendanceView));
    EXPECT_FALSE(UserRolePermissions::holds(UserRole::student, P::teacherManage));
}

TEST(DownloadReachOfRowFailure, ALinkRecordTheCloudCannotReadFailsTheReach) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    // The operation that fails is the read of the parent's link record. The error must come back
    // as a failure: an empty list would look like a parent with no linked students, as for p9
    // above.
    backend->failNextOperations(1, errorCodes::unavailable);
    const DocumentDatabase cloud(backend, CallerIdentity{"p1", "parent", "s1"});
    const TenantAccessRule rule = reachLedgers();
    EXPECT_FALSE(downloadReachOf(&rule, cloud));
}

} // namespace
} // namespace morvik
