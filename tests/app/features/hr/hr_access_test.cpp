/*
 * Checks that two descriptions of who may touch HR records agree: the decisions of the HR access
 * table and the access rules a document database enforces. Records are seeded through a service
 * identity, then read and written again as a signed-in user of a given role, and the outcome is
 * compared with what hrListReach, requireHrWrite and requireHrOwnCreate answer for that user. A
 * further test pins chosen decisions and their refusal texts. The last one seeds two schools and
 * checks, per backend, that a user of one is refused the other's records.
 */
#include "app/features/hr/domain/hr_access.h"

#include "app/core/session/user_role.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/shell/tenant_access_rule_table.h"

#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::BackendKind;

// Used for the seeded records and the signed-in users alike. The caller's uid also serves as a
// document id, because in some areas a record belongs to the user its id names.
const QString accessSchool = QStringLiteral("school-a");
const QString accessCaller = QStringLiteral("caller-1");

// Where a user reaches a record of their own in an area: the document named by their uid, or a query on
// the owner field naming them.
PlatformResult<void> readOwn(const DocumentDatabase& db, const HrAreaAccess& area) {
    const CollectionReference collection = db.collection(area.collection);
    if (area.ownerField == HrAreaAccess::byDocumentId) {
        auto read = collection.doc(accessCaller).get();
        if (!read) return read.error();
        return {};
    }
    // Both filters go into one query, so what it asks for is confined to the caller's rows in
    // their school. A refusal then concerns their own records, not a wider list.
    auto read = collection.whereEqualTo("schoolId", accessSchool).whereEqualTo(area.ownerField, accessCaller).get();
    if (!read) return read.error();
    return {};
}

// For every role and HR area, what the access table decides is what the application's rules let the
// role do: a school-wide list, its own records alone, or nothing; and a write the table allows is one
// the rules allow.
TEST(HrAccessTable, AgreesWithTheAccessRulesForEveryRoleAndArea) {
    const auto backend = std::make_shared<MemoryDocumentDatabase>();
    backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
    // The rules are already installed when seeding begins, so the seeding writes go through the
    // service identity and not through a user whose role may be refused.
    const DocumentDatabase service(backend, serviceCallerIdentity());
    for (const HrAreaAccess& area : hrAreaAccessTable()) {
        // Areas come in three shapes. Where the id names the owner, no owner field is stored and
        // the id alone tells the two records apart; where a field names the owner, it is set to
        // the colleague or the caller; where there is no owner, both records are plain ones of the
        // school.
        const bool byId = area.ownerField == HrAreaAccess::byDocumentId;
        DocumentMap someoneElses{{"schoolId", accessSchool}, {"note", "x"}};
        DocumentMap own{{"schoolId", accessSchool}, {"note", "x"}};
        if (!area.ownerField.isEmpty() && !byId) {
            someoneElses.set(area.ownerField, "colleague-1");
            own.set(area.ownerField, accessCaller);
        }
        ASSERT_TRUE(service.collection(area.collection).doc("colleague-1").set(someoneElses));
        ASSERT_TRUE(service.collection(area.collection).doc(byId ? accessCaller : "own").set(own));
    }
    for (UserRole role : allUserRoles()) {
        // A super admin is given no school, so for that role the comparison also covers a user
        // whose schoolId is empty.
        const AppUser user{.uid = accessCaller,
                           .role = role,
                           .schoolId = role == UserRole::superAdmin ? std::nullopt : std::optional(accessSchool)};
        const DocumentDatabase db(backend, testing::ruledCallerOf(user));
        for (const HrAreaAccess& area : hrAreaAccessTable()) {
            SCOPED_TRACE(userRoleName(role).toStdString() + ' ' + area.collection.toStdString());
            const HrListReach reach = hrListReach(user, area.area);
            // Filtering on the school alone would also return the colleague's record. The query
            // must therefore succeed exactly when the table says schoolWide; for a reach of own it
            // has to fail, not return a shortened list.
            const bool schoolWide = bool(db.collection(area.collection).whereEqualTo("schoolId", accessSchool).get());
            EXPECT_EQ(schoolWide, reach == HrListReach::schoolWide);
            // Someone with a school-wide reach can read their own record too, so the own read is
            // expected for both own and schoolWide. In an area without an owner field the answer
            // own would have no meaning, so the table must not give it.
            if (!area.ownerField.isEmpty()) {
                const auto ownRead = readOwn(db, area);
                EXPECT_EQ(bool(ownRead), reach != HrListReach::refused)
                    << (ownRead ? "" : ownRead.error().message().toStdString());
            } else {
                EXPECT_NE(reach, HrListReach::own);
            }
            // The update aims at the colleague's record, which makes it a test of writing for
            // others. It touches the note alone, so the school and owner stay as seeded for the
            // roles that follow on the same backend.
            const bool ruleWrites = bool(db.collection(area.collection).doc("colleague-1").update({{"note", "y"}}));
            EXPECT_EQ(bool(requireHrWrite(user, area.area)), ruleWrites);
            // Checked in one direction: if the table allows an own write, the rules must allow it
            // as well. When the table refuses, nothing is asserted about the rules.
            if (requireHrWrite(user, area.area, true)) {
                const QString ownId = area.ownerField == HrAreaAccess::byDocumentId ? accessCaller : "own";
                EXPECT_TRUE(db.collection(area.collection).doc(ownId).update({{"note", "y"}})) << "their own record";
            }
        }
    }
}

// For every role and HR area, the one create of a user's own record (its id and owner their uid) that the
// access table allows is the one the application's rules allow; where the table names no own create,
// only HR's writers make it.
TEST(HrAccessTable, AgreesWithTheAccessRulesOnTheOwnRecordCreate) {
    for (UserRole role : allUserRoles()) {
        // Each role starts with an empty backend. A record left by an earlier role would turn the
        // next role's set into an overwrite, and the create would no longer be what is tested.
        const auto backend = std::make_shared<MemoryDocumentDatabase>();
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        const AppUser user{.uid = accessCaller,
                           .role = role,
                           .schoolId = role == UserRole::superAdmin ? std::nullopt : std::optional(accessSchool)};
        const DocumentDatabase db(backend, testing::ruledCallerOf(user));
        for (const HrAreaAccess& area : hrAreaAccessTable()) {
            SCOPED_TRACE(userRoleName(role).toStdString() + ' ' + area.collection.toStdString());
            // Without an own create in the table, the answer must equal that of an ordinary write
            // for others. The database is not asked in this case.
            if (!area.ownCreate) {
                EXPECT_EQ(bool(requireHrOwnCreate(user, area.area)), bool(requireHrWrite(user, area.area)));
                continue;
            }
            DocumentMap own{{"schoolId", accessSchool}, {"note", "x"}};
            if (area.ownerField != HrAreaAccess::byDocumentId) own.set(area.ownerField, accessCaller);
            // The document id is the caller's uid in both shapes of area; the owner field is added
            // above where the area has one. The rules' answer to this create must match the
            // table's, whether allowed or refused.
            EXPECT_EQ(bool(db.collection(area.collection).doc(accessCaller).set(own)),
                      bool(requireHrOwnCreate(user, area.area)));
        }
    }
}

TEST(HrAccessTable, DecidesOwnLeaveAndTheRefusalsAsRequirePermissionWordsThem) {
    const AppUser teacher{.uid = accessCaller, .role = UserRole::teacher, .schoolId = accessSchool};
    const AppUser parent{.uid = accessCaller, .role = UserRole::parent, .schoolId = accessSchool};
    const AppUser hrManager{.uid = accessCaller, .role = UserRole::hrManager, .schoolId = accessSchool};
    // An empty refusal means the write is allowed. The own flag is passed on to requireHrWrite:
    // with it a teacher may write leave, without it the same teacher gets "Permission denied:
    // leaveApprove".
    const struct {
        const char* name;
        std::optional<AppUser> user;
        HrArea area;
        bool own;
        std::optional<QString> refusal;
    } cases[] = {
        {"a teacher's own leave", teacher, HrArea::leaveRequests, true, std::nullopt},
        {"a teacher deciding others' leave", teacher, HrArea::leaveRequests, false, "Permission denied: leaveApprove"},
        {"a parent's leave", parent, HrArea::leaveRequests, true, "Permission denied: leaveApprove"},
        {"an HR manager's employees", hrManager, HrArea::employees, false, std::nullopt},
        {"an HR manager's holidays", hrManager, HrArea::holidays, false, "Permission denied: platformManage"},
        {"a teacher's payslips", teacher, HrArea::payslips, true, "Permission denied: payrollManage"},
        {"nobody's employees", std::nullopt, HrArea::employees, false, "Permission denied: hrManage"},
    };
    for (const auto& c : cases) {
        const auto allowed = requireHrWrite(c.user, c.area, c.own);
        // Both sides are optionals, so one comparison catches a write wrongly allowed, one wrongly
        // refused, and a refusal with another text.
        EXPECT_EQ(allowed ? std::nullopt : std::optional(allowed.failure().message), c.refusal) << c.name;
    }
    EXPECT_EQ(hrListReach(teacher, HrArea::employees), HrListReach::own);
    EXPECT_EQ(hrListReach(teacher, HrArea::departments), HrListReach::refused);
    // Reading and writing are decided apart: a teacher lists the school's holidays, although the
    // HR manager above is refused writing them.
    EXPECT_EQ(hrListReach(teacher, HrArea::holidays), HrListReach::schoolWide);
    EXPECT_EQ(hrListReach(parent, HrArea::holidays), HrListReach::refused);
    EXPECT_EQ(hrListReach(std::nullopt, HrArea::employees), HrListReach::refused);
}

// A user of school A reads none of school B's employees, payslips and leave balances, by id or by query,
// on every backend.
class HrCrossSchoolAccess : public ::testing::TestWithParam<BackendKind> {
protected:
    // Done in SetUp because a skip raised there keeps GoogleTest from running the test body, where
    // the backend is put to use.
    void SetUp() override { testing::skipWhereBackendCannotStart(GetParam()); }
};

TEST_P(HrCrossSchoolAccess, AUserOfOneSchoolIsRefusedAnothersRecords) {
    const AppUser hrManager{.uid = "hr-a", .role = UserRole::hrManager, .schoolId = accessSchool};
    testing::RuledDocuments documents(hrManager, GetParam());
    const DocumentDatabase service = documents.service();
    const struct {
        const char* collection;
        DocumentMap record;
    } records[] = {
        {"hr_employees", {{"employeeCode", "EMP9"}, {"userId", "b-user"}}},
        {"hr_payslips", {{"employeeId", "b-emp"}, {"net", 43300.0}}},
        {"hr_leave_balances", {{"employeeId", "b-emp"}, {"casual", 12.0}}},
    };
    for (const auto& r : records) {
        // Both schools get the same record under ids such as "school-a-emp" and "school-b-emp". As
        // the data differs in schoolId alone, a different answer for the two comes from the school
        // and not from the content.
        for (const char* school : {"school-a", "school-b"}) {
            DocumentMap data = r.record;
            data.set("schoolId", school);
            ASSERT_TRUE(service.collection(r.collection).doc(QStringLiteral("%1-emp").arg(school)).set(data));
        }
    }
    const DocumentDatabase& asUser = *documents.asSignedInUser();
    for (const auto& r : records) {
        SCOPED_TRACE(r.collection);
        // The read that must succeed comes first. Without it, a user refused the whole collection
        // would pass the checks below.
        EXPECT_TRUE(asUser.collection(r.collection).doc("school-a-emp").get()) << "their own school's";
        const auto byId = asUser.collection(r.collection).doc("school-b-emp").get();
        ASSERT_FALSE(byId);
        EXPECT_EQ(byId.error().code(), "permission-denied");
        // The query must fail with an error. An empty result would count as success here and fail
        // the assertion.
        const auto byQuery = asUser.collection(r.collection).whereEqualTo("schoolId", "school-b").get();
        ASSERT_FALSE(byQuery);
        EXPECT_EQ(byQuery.error().code(), "permission-denied");
        // The merged write names the school the record already has, so it would change nothing,
        // and it must still be refused.
        const auto written =
            asUser.collection(r.collection).doc("school-b-emp").set({{"schoolId", "school-b"}}, SetOptions::merged());
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code(), "permission-denied");
    }
}

// The body runs once per backend. The last argument names each run after its backend, and
// GoogleTest requires such names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, HrCrossSchoolAccess,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
