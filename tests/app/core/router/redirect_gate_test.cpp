/*
 * Runs the redirect gate as a plain function over a table of cases: who is signed in, what kind of
 * session they have and which location they ask for, against where they should end up. Each row is
 * turned into a sign-in state and a tenant session, the gate is asked once, and the answer is
 * compared with the expected location or with staying put. No router takes part, so a chain of
 * redirects shows up only as separate rows. A second test fixes the home page of each role, which
 * is where the gate leads a signed-in user from the sign-in screens.
 */
#include "app/core/router/app_routes.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/session/auth_state.h"
#include "app/core/session/tenant_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace morvik {
namespace {

// The kinds of tenant session a row can ask for. Failing cases print the number and not the name:
// none is 0, mustChange 1, preview 2 and previewWithoutSchool 3, so inserting a kind in the middle
// renumbers those after it.
enum class Session { none, mustChange, preview, previewWithoutSchool };

// One row of the table. Most rows are filled by position, so the order role, initial, session,
// location, expected is part of their meaning, and the rows with named fields must follow the same
// order. A new field belongs at the end with a default, or the positional rows no longer line up.
struct GateCase {
    std::optional<UserRole> role{}; // none: signed out
    // Takes precedence over the role: a row with both would still be treated as settling.
    bool initial = false;           // sign-in state still settling
    Session session = Session::none;
    // Matched against the rules as written, and given without a query in every row.
    const char* location = "";
    // Compared in full, so a row has to name the exact target.
    const char* expected = nullptr; // nullptr: stay

    // GoogleTest finds this through the type of its argument and uses it to describe a row;
    // otherwise it would fall back to dumping the object's bytes. The row that holds only the
    // location "/login" prints as "signed-out session 0 at /login".
    friend void PrintTo(const GateCase& c, std::ostream* out) {
        *out << (c.initial ? "initial"
                 : c.role  ? userRoleName(*c.role).toStdString()
                           : "signed-out")
             << " session " << static_cast<int>(c.session) << " at " << c.location;
    }
};

// Turns a row into a sign-in state. The order of the checks matters: settling comes first because
// those rows have no role either and would otherwise count as signed out, and the role is read
// only once it is known to be present. The user gets just an id and a role, so a rule that needed
// another field of the user would see its default here.
AuthState authFor(const GateCase& c) {
    if (c.initial) return AuthState::initial();
    if (!c.role) return AuthState::unauthenticated();
    return AuthState::authenticated(AppUser{.uid = QStringLiteral("u1"), .role = *c.role});
}

// Builds the session a row asks for, starting from a default one and setting only the fields that
// kind is about. The role is not repeated here; it reaches the gate through the sign-in state
// alone.
TenantSession sessionFor(Session kind) {
    TenantSession session;
    switch (kind) {
    // Used by the signed-out rows and by most signed-in ones, so the role rules are checked
    // without any school having been set in the session.
    case Session::none:
        break;
    // The accountant rows show the effect in two hops. At "/login" the gate answers
    // "/dashboard/staff", the normal home, and not the password page; asked again at
    // "/dashboard/staff" it answers "/force-password-change", where the user then stays.
    case Session::mustChange:
        session.schoolId = QStringLiteral("school-1");
        session.mustChangePassword = true;
        break;
    case Session::preview:
        session.schoolId = QStringLiteral("school-1");
        session.isPreview = true;
        break;
    // Differs from the previous kind only in the school. A super administrator asking for
    // "/dashboard/school-admin" stays there while previewing "school-1", but is led to
    // "/dashboard/super-admin" here, so the preview flag alone does not open the school dashboard.
    case Session::previewWithoutSchool:
        session.schoolId = QString();
        session.isPreview = true;
        break;
    }
    return session;
}

// The row itself is the parameter, so adding a line to the table adds a test without further code.
class RedirectGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(RedirectGateTest, DecidesWhereTheLocationLeads) {
    const GateCase& c = GetParam();
    // Everything the answer may depend on is passed in, so rows cannot influence one another and
    // may stand in any order. The result holds a location to go to, or nothing when the requested
    // one is accepted.
    const std::optional<QString> result = redirectFor(authFor(c), sessionFor(c.session), QString::fromUtf8(c.location));
    // The null check has to come first: below, the expected pointer is compared as text, which
    // needs a real string.
    if (c.expected == nullptr) {
        EXPECT_FALSE(result.has_value()) << result.value_or(QString()).toStdString();
    } else {
        // A missing answer is replaced by a marker that no row expects, so a location that wrongly
        // stays fails as "<stay>" against the expected target instead of reading an empty result.
        EXPECT_EQ(result.value_or(QStringLiteral("<stay>")).toStdString(), c.expected);
    }
}

// Marks rows whose location is accepted; the null pointer selects the first branch of the test.
// Several rows pair look-alike paths, which guards against comparing by bare text prefix: a parent
// stays at "/dashboard/financials/ledger/s1" but is refused "/dashboard/financials/ledgers-gl",
// and a librarian may open "/dashboard/staff/salary" but not "/dashboard/staffs/list".
constexpr const char* stay = nullptr;
// A refusal is itself a redirect to this page. The page must therefore accept a signed-in user, as
// the parent row at "/unauthorized" requires, or each refusal would lead to another redirect. It
// does not override earlier steps: signed out it leads to "/login", and with a forced change to
// "/force-password-change".
constexpr const char* denied = "/unauthorized";
using R = UserRole;
using S = Session;

// clang-format off
const GateCase gateCases[] = {
    // Sign-in state still settling, or signed out.
    {.initial = true, .location = "/splash", .expected = stay},
    {.initial = true, .location = "/login", .expected = "/splash"},
    {.initial = true, .location = "/dashboard/school-admin", .expected = "/splash"},
    {.location = "/login", .expected = stay},
    {.location = "/unauthorized", .expected = "/login"},
    {.location = "/force-password-change", .expected = "/login"},
    {.location = "/dashboard/search", .expected = "/login"},
    // Step 1: a forced change wins everywhere except at the sign-in screens.
    {R::accountant, false, S::mustChange, "/dashboard/staff", "/force-password-change"},
    {R::accountant, false, S::mustChange, "/unauthorized", "/force-password-change"},
    {R::accountant, false, S::mustChange, "/force-password-change", stay},
    {R::accountant, false, S::mustChange, "/login", "/dashboard/staff"},
    // Step 2: the sign-in screens lead home.
    {R::schoolAdmin, false, S::none, "/login", "/dashboard/school-admin"},
    {R::student, false, S::none, "/splash", "/dashboard/student"},
    {R::teacher, false, S::none, "/force-password-change", "/dashboard/teacher"},
    // Step 3: the teacher area, portal and register alike.
    {R::teacher, false, S::none, "/dashboard/teachers/list", stay},
    {R::teacher, false, S::none, "/dashboard/teachers/new", denied},
    {R::teacher, false, S::none, "/dashboard/teachers/t1/edit", denied},
    {R::principal, false, S::none, "/dashboard/teachers/archived", stay},
    {R::classTeacher, false, S::none, "/dashboard/teacher/salary", stay},
    {R::parent, false, S::none, "/dashboard/teacher", denied},
    {R::hrManager, false, S::none, "/dashboard/teachers/list", denied},
    // Step 4: outside the frame every location stays, served or not.
    {R::parent, false, S::none, "/unauthorized", stay},
    {R::parent, false, S::none, "/no-such-page", stay},
    // Step 6: unlisted dashboard locations.
    {R::superAdmin, false, S::none, "/dashboard", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/examinations", denied},
    // Rule 1.
    {R::superAdmin, false, S::none, "/dashboard/super-admin", stay},
    {R::schoolAdmin, false, S::none, "/dashboard/super-admin", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/schools/abc", denied},
    // Rule 2 admits the school dashboard only; step 7 governs the super administrator's preview.
    {R::principal, false, S::none, "/dashboard/school-admin", stay},
    {R::teacher, false, S::none, "/dashboard/school-admin", denied},
    {R::parent, false, S::none, "/dashboard/school-admin", denied},
    {R::superAdmin, false, S::none, "/dashboard/school-admin", "/dashboard/super-admin"},
    {R::superAdmin, false, S::preview, "/dashboard/school-admin", stay},
    {R::superAdmin, false, S::previewWithoutSchool, "/dashboard/school-admin", "/dashboard/super-admin"},
    // Rule 3: school-wide settings need the manage right; the dashboard and appearance do not.
    {R::teacher, false, S::none, "/dashboard/settings", stay},
    {R::teacher, false, S::none, "/dashboard/settings/appearance", stay},
    {R::teacher, false, S::none, "/dashboard/settings/backup-restore", denied},
    {R::librarian, false, S::none, "/dashboard/settings/profile", denied},
    {R::accountant, false, S::none, "/dashboard/settings/general", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/settings/backup-restore", stay},
    // Rule 4, the gateway settings with the manage right.
    {R::accountant, false, S::none, "/dashboard/payments/collect", stay},
    {R::accountant, false, S::none, "/dashboard/payments/settings", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/payments/settings", stay},
    {R::parent, false, S::none, "/dashboard/payments", denied},
    // Rules 5 to 9.
    {R::hrManager, false, S::none, "/dashboard/hr/leave", stay},
    {R::librarian, false, S::none, "/dashboard/hr", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/saas/tenants", denied},
    {R::superAdmin, false, S::none, "/dashboard/saas/tenants", stay},
    {R::vicePrincipal, false, S::none, "/dashboard/reports", stay},
    {R::teacher, false, S::none, "/dashboard/analytics", denied},
    {R::student, false, S::none, "/dashboard/search", stay},
    {R::receptionist, false, S::none, "/dashboard/notifications", stay},
    {R::campusAdmin, false, S::none, "/dashboard/helpdesk", stay},
    {R::teacher, false, S::none, "/dashboard/helpdesk", denied},
    // Rule 10: the assistant, with its settings and reporting pages narrowed.
    {R::student, false, S::none, "/dashboard/ai/chat", stay},
    {R::teacher, false, S::none, "/dashboard/ai/settings", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/ai/settings", stay},
    {R::teacher, false, S::none, "/dashboard/ai/usage", denied},
    {R::parent, false, S::none, "/dashboard/ai/decision-support", denied},
    {R::accountant, false, S::none, "/dashboard/ai/analytics", denied},
    {R::student, false, S::none, "/dashboard/ai/reports", denied},
    {R::principal, false, S::none, "/dashboard/ai/reports", stay},
    // Rules 11 to 13.
    {R::principal, false, S::none, "/dashboard/offline", stay},
    {R::accountant, false, S::none, "/dashboard/documents", denied},
    {R::student, false, S::none, "/dashboard/events", stay},
    {R::receptionist, false, S::none, "/dashboard/events", denied},
    {R::receptionist, false, S::none, "/dashboard/admissions/list", stay},
    {R::receptionist, false, S::none, "/dashboard/admissions/new", denied},
    // Rules 14 to 19: registers before portals.
    {R::parent, false, S::none, "/dashboard/students/list", stay},
    {R::parent, false, S::none, "/dashboard/students/new", denied},
    {R::teacher, false, S::none, "/dashboard/students/lifecycle", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/students/lifecycle", stay},
    {R::student, false, S::none, "/dashboard/student/fees", stay},
    {R::parent, false, S::none, "/dashboard/student", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/parents/p1/edit", stay},
    {R::parent, false, S::none, "/dashboard/parents/list", denied},
    {R::parent, false, S::none, "/dashboard/parent/fees", stay},
    {R::receptionist, false, S::none, "/dashboard/staffs/list", stay},
    {R::receptionist, false, S::none, "/dashboard/staffs/new", denied},
    {R::librarian, false, S::none, "/dashboard/staff/salary", stay},
    {R::librarian, false, S::none, "/dashboard/staffs/list", denied},
    // Rule 20, writing pages with each area's manage right.
    {R::parent, false, S::none, "/dashboard/academics/homework", stay},
    {R::teacher, false, S::none, "/dashboard/academics/homework/new", stay},
    {R::parent, false, S::none, "/dashboard/academics/homework/new", denied},
    {R::student, false, S::none, "/dashboard/academics/examinations", stay},
    {R::teacher, false, S::none, "/dashboard/academics/examinations/new", denied},
    {R::teacher, false, S::none, "/dashboard/academics/examinations/marks-entry", stay},
    {R::student, false, S::none, "/dashboard/academics/examinations/marks-entry", denied},
    {R::parent, false, S::none, "/dashboard/academics/timetable", stay},
    {R::teacher, false, S::none, "/dashboard/academics/timetable/edit", denied},
    {R::teacher, false, S::none, "/dashboard/academics/subjects", denied},
    // Rule 21.
    {R::librarian, false, S::none, "/dashboard/library/books/new", stay},
    {R::student, false, S::none, "/dashboard/library/books/new", denied},
    {R::student, false, S::none, "/dashboard/library/books", stay},
    {R::student, false, S::none, "/dashboard/library/workflow", denied},
    {R::librarian, false, S::none, "/dashboard/library/workflow", stay},
    // Rules 22 and 23.
    {R::inventoryManager, false, S::none, "/dashboard/inventory/transactions", stay},
    {R::librarian, false, S::none, "/dashboard/inventory", denied},
    {R::transportManager, false, S::none, "/dashboard/transport/assignments", stay},
    {R::receptionist, false, S::none, "/dashboard/transport", denied},
    // Rule 24, with the ledgers and salary pages behind their own rights.
    {R::accountant, false, S::none, "/dashboard/financials/collection-workflow", stay},
    {R::parent, false, S::none, "/dashboard/financials/collection-workflow", denied},
    {R::parent, false, S::none, "/dashboard/financials", stay},
    {R::parent, false, S::none, "/dashboard/financials/structures", denied},
    {R::parent, false, S::none, "/dashboard/financials/ledger/s1", stay},
    {R::parent, false, S::none, "/dashboard/financials/coa", denied},
    {R::student, false, S::none, "/dashboard/financials/journals", denied},
    {R::parent, false, S::none, "/dashboard/financials/ledgers-gl", denied},
    {R::accountant, false, S::none, "/dashboard/financials/trial-balance", stay},
    {R::parent, false, S::none, "/dashboard/financials/salary", denied},
    {R::accountant, false, S::none, "/dashboard/financials/salary", stay},
    {R::parent, false, S::none, "/dashboard/financials/salary-history/e1", denied},
    {R::teacher, false, S::none, "/dashboard/financials/salary-history/e1", stay},
    {R::student, false, S::none, "/dashboard/fees/income", denied},
    // Rules 25 to 32.
    {R::principal, false, S::none, "/dashboard/id-cards", stay},
    {R::teacher, false, S::none, "/dashboard/id-cards", denied},
    {R::teacher, false, S::none, "/dashboard/certificates", denied},
    {R::schoolAdmin, false, S::none, "/dashboard/certificates/generate", stay},
    {R::receptionist, false, S::none, "/dashboard/facilities/visitors", stay},
    {R::receptionist, false, S::none, "/dashboard/facilities/hostel", denied},
    {R::transportManager, false, S::none, "/dashboard/facilities", stay},
    {R::receptionist, false, S::none, "/dashboard/communications", stay},
    {R::receptionist, false, S::none, "/dashboard/communications/gateway", denied},
    {R::teacher, false, S::none, "/dashboard/support", denied},
    {R::student, false, S::none, "/dashboard/chat", stay},
    {R::hrManager, false, S::none, "/dashboard/chat", denied},
    {R::parent, false, S::none, "/dashboard/attendance", stay},
    {R::receptionist, false, S::none, "/dashboard/calendar", denied},
    // Rule 33, the school rows for the platform operator only.
    {R::principal, false, S::none, "/dashboard/users", stay},
    {R::teacher, false, S::none, "/dashboard/structure/classes", denied},
    {R::principal, false, S::none, "/dashboard/structure/classes", stay},
    {R::principal, false, S::none, "/dashboard/structure/schools/new", denied},
    {R::superAdmin, false, S::none, "/dashboard/structure/schools/s1", stay},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EveryRule, RedirectGateTest, ::testing::ValuesIn(gateCases));

// Pairs each role with the dashboard it starts on. Several roles share one: the school's leading
// roles use the school dashboard, both teacher roles the teacher portal, and the office roles from
// accountant to HR manager the staff portal.
TEST(AppRoutesTest, HomeForEveryRole) {
    const std::pair<UserRole, const char*> homes[] = {
        {R::superAdmin, "/dashboard/super-admin"},
        {R::schoolAdmin, "/dashboard/school-admin"},
        {R::campusAdmin, "/dashboard/school-admin"},
        {R::principal, "/dashboard/school-admin"},
        {R::vicePrincipal, "/dashboard/school-admin"},
        {R::teacher, "/dashboard/teacher"},
        {R::classTeacher, "/dashboard/teacher"},
        {R::accountant, "/dashboard/staff"},
        {R::librarian, "/dashboard/staff"},
        {R::receptionist, "/dashboard/staff"},
        {R::transportManager, "/dashboard/staff"},
        {R::inventoryManager, "/dashboard/staff"},
        {R::hrManager, "/dashboard/staff"},
        {R::parent, "/dashboard/parent"},
        {R::student, "/dashboard/student"},
    };
    // Makes a newly added role fail here until it gets a row. It compares only the number of rows,
    // so a role listed twice in place of another would pass this line. Being fatal, it ends the
    // test before the loop when the count is off.
    ASSERT_EQ(std::size(homes), userRoleCount);
    for (const auto& [role, home] : homes) {
        // The user carries nothing but the role, so the home must follow from the role alone. The
        // message names the role, since several rows expect the same page and the location would
        // not tell them apart.
        EXPECT_EQ(AppRoutes::homeForRole(AppUser{.role = role}).toStdString(), home)
            << userRoleName(role).toStdString();
    }
}

} // namespace
} // namespace morvik
