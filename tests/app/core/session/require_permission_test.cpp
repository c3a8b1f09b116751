/*
 * Checks that the permission guard lets holders through and refuses everyone else with a failure
 * naming the permission. Two parameterized suites share one pattern: build a user from the
 * optional role, call the guard and compare the result with the row. The first suite asks for a
 * single permission, the second for any one of two.
 */
#include "app/core/session/require_permission.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

struct RequirePermissionPermissionCase {
    const char* name;
    std::optional<UserRole> role; // none: nobody signed in
    AppPermission permission;
    bool allowed;

    // GoogleTest prints the row's description through this instead of dumping the raw bytes of the
    // struct.
    friend void PrintTo(const RequirePermissionPermissionCase& c, std::ostream* out) { *out << c.name; }
};

class RequirePermission : public ::testing::TestWithParam<RequirePermissionPermissionCase> {};

TEST_P(RequirePermission, AllowsTheRolesThatHoldItAndNamesThePermissionOtherwise) {
    const RequirePermissionPermissionCase& c = GetParam();
    std::optional<AppUser> user;
    // When the row has no role the user stays empty, which is how a signed-out caller reaches the
    // guard.
    if (c.role) user = AppUser{.uid = QStringLiteral("u1"), .role = *c.role};
    const FailureOr<void> checked = requirePermission(user, c.permission);
    if (c.allowed) {
        // The streamed message is evaluated only when the check fails, so failure() is not called
        // on a successful result.
        EXPECT_TRUE(checked) << checked.failure().toString().toStdString();
        return;
    }
    // Fatal, because the next line reads the failure, which a successful result does not have.
    ASSERT_FALSE(checked);
    // For the teacher row the expected message is "Permission denied: feesCollect".
    EXPECT_EQ(checked.failure(), ServerFailure("Permission denied: " + appPermissionName(c.permission)));
}

// The rows cover a role passing by its own permission, roles lacking the one asked for, and no
// user at all. The school administrator row matters because that role holds everything else but
// platformManage.
INSTANTIATE_TEST_SUITE_P(
    Roles, RequirePermission,
    ::testing::Values(RequirePermissionPermissionCase{"super administrator passes every check", UserRole::superAdmin,
                                                      AppPermission::feesCollect, true},
                      RequirePermissionPermissionCase{"accountant collects fees", UserRole::accountant,
                                                      AppPermission::feesCollect, true},
                      RequirePermissionPermissionCase{"teacher does not collect fees", UserRole::teacher,
                                                      AppPermission::feesCollect, false},
                      RequirePermissionPermissionCase{"school administrator does not manage the platform",
                                                      UserRole::schoolAdmin, AppPermission::platformManage, false},
                      RequirePermissionPermissionCase{"parent does not manage students", UserRole::parent,
                                                      AppPermission::studentManage, false},
                      RequirePermissionPermissionCase{"nobody signed in is refused", std::nullopt,
                                                      AppPermission::dashboardView, false}));

struct AnyPermissionCase {
    const char* name;
    std::optional<UserRole> role; // none: nobody signed in
    bool allowed;

    friend void PrintTo(const AnyPermissionCase& c, std::ostream* out) { *out << c.name; }
};

class RequireAnyPermission : public ::testing::TestWithParam<AnyPermissionCase> {};

TEST_P(RequireAnyPermission, AllowsAHolderOfAnyOneAndNamesTheFirstOtherwise) {
    const AnyPermissionCase& c = GetParam();
    std::optional<AppUser> user;
    if (c.role) user = AppUser{.uid = QStringLiteral("u1"), .role = *c.role};
    // The braced list selects the form that accepts alternatives: holding either permission is
    // enough.
    const FailureOr<void> checked =
        requirePermission(user, {AppPermission::platformManage, AppPermission::dashboardAdminView});
    if (c.allowed) {
        EXPECT_TRUE(checked) << checked.failure().toString().toStdString();
        return;
    }
    ASSERT_FALSE(checked);
    // A refusal names just the first permission of the list, so the order in which a caller writes
    // the alternatives decides the message.
    EXPECT_EQ(checked.failure(), ServerFailure("Permission denied: platformManage"));
}

// The super administrator holds the first permission. The principal lacks it but holds the second,
// which shows that the guard does not stop at the first miss. The teacher holds neither.
INSTANTIATE_TEST_SUITE_P(
    Roles, RequireAnyPermission,
    ::testing::Values(AnyPermissionCase{"the first permission is enough", UserRole::superAdmin, true},
                      AnyPermissionCase{"the second permission is enough", UserRole::principal, true},
                      AnyPermissionCase{"neither refuses", UserRole::teacher, false},
                      AnyPermissionCase{"nobody signed in is refused", std::nullopt, false}));

} // namespace
} // namespace morvik
