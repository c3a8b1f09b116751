/*
 * Compares the permissions given to each role with an independently written matrix. Every row is
 * expanded into a list of names and then checked against the default set, the user's own
 * permissions and the single-permission lookup, so these routes to the same answer cannot drift
 * apart. Order is compared as well as membership. A last test makes sure that callers cannot
 * change the defaults through a returned set.
 */
#include "app/core/session/app_user.h"
#include "app/core/session/user_role_permissions.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace morvik {
namespace {

// The matrix as the role table states it, kept apart from the production table so a slip in either shows.
// "*" is every permission in index order; "* -platformManage" is every one but platformManage.
struct RoleRow {
    UserRole role;
    // Stated separately from the names so that a name lost from or added to the string is noticed
    // before the row is compared with the real table.
    std::size_t count;
    const char* permissions;
};

// The order of names within a row is part of the expectation, because the test compares lists and
// not sets. As adjacent literals are joined, each continued piece ends in a space.
const std::vector<RoleRow> expectedMatrix = {
    {UserRole::superAdmin, 77, "*"},
    {UserRole::schoolAdmin, 76, "* -platformManage"},
    {UserRole::campusAdmin, 76, "* -platformManage"},
    {UserRole::principal, 76, "* -platformManage"},
    {UserRole::vicePrincipal, 76, "* -platformManage"},
    {UserRole::teacher, 19,
     "dashboardTeacherView studentViewOwn attendanceViewOwn attendanceManage homeworkViewOwn homeworkManage "
     "marksViewOwn marksEnter examViewOwn timetableViewOwn chatView communicationsView calendarView libraryViewOwn "
     "salaryViewOwn leaveView leaveManage payrollView settingsView"},
    {UserRole::classTeacher, 19,
     "dashboardTeacherView studentViewOwn attendanceViewOwn attendanceManage homeworkViewOwn homeworkManage "
     "marksViewOwn marksEnter examViewOwn timetableViewOwn chatView communicationsView calendarView libraryViewOwn "
     "salaryViewOwn leaveView leaveManage payrollView settingsView"},
    {UserRole::accountant, 13,
     "dashboardStaffView feesView feesCollect feesManage accountingView accountingManage salaryViewOwn salaryView "
     "payrollView payrollManage hrView attendanceViewOwn settingsView"},
    {UserRole::librarian, 7,
     "dashboardStaffView libraryViewOwn libraryIssue libraryManage salaryViewOwn attendanceViewOwn settingsView"},
    {UserRole::receptionist, 9,
     "dashboardStaffView staffView visitorsView visitorsManage admissionsView communicationsView salaryViewOwn "
     "attendanceViewOwn settingsView"},
    {UserRole::transportManager, 6,
     "dashboardStaffView transportView transportManage salaryViewOwn attendanceViewOwn settingsView"},
    {UserRole::inventoryManager, 6,
     "dashboardStaffView inventoryView inventoryManage salaryViewOwn attendanceViewOwn settingsView"},
    {UserRole::hrManager, 18,
     "dashboardStaffView hrView hrManage leaveView leaveManage leaveApprove payrollView payrollManage "
     "departmentManage designationManage salaryView salaryManage hrDocumentsView hrDocumentsManage staffView "
     "teacherView attendanceViewOwn settingsView"},
    {UserRole::parent, 13,
     "dashboardParentView studentViewOwn attendanceViewOwn homeworkViewOwn marksViewOwn examViewOwn "
     "timetableViewOwn feesViewOwn libraryViewOwn teacherView chatView calendarView settingsView"},
    {UserRole::student, 11,
     "dashboardStudentView attendanceViewOwn homeworkViewOwn marksViewOwn examViewOwn timetableViewOwn feesViewOwn "
     "libraryViewOwn chatView calendarView settingsView"},
};

QStringList allPermissionNames() {
    // Built from the permission list itself, so the star rows follow that list, while their counts
    // of 77 and 76 still have to be updated by hand.
    QStringList names;
    for (auto permission : allAppPermissions())
        names.append(appPermissionName(permission));
    return names;
}

QStringList expectedNames(const RoleRow& row) {
    const QString text = QString::fromLatin1(row.permissions);
    // Only the two exact star texts are recognized. Another exclusion, such as "* -chatView",
    // would fall through to the split and be read as two names.
    if (text == QLatin1String("*")) return allPermissionNames();
    if (text == QLatin1String("* -platformManage")) {
        auto names = allPermissionNames();
        // Removing one name keeps the others in index order and leaves 76 of the 77.
        names.removeAll(QStringLiteral("platformManage"));
        return names;
    }
    return text.split(QLatin1Char(' '));
}

TEST(UserRolePermissions, MatrixGivesEveryRoleItsPermissionsInOrder) {
    // A role added without a row makes the sizes differ and stops the test, so it cannot go
    // unchecked.
    ASSERT_EQ(expectedMatrix.size(), userRoleCount);
    for (const auto& row : expectedMatrix) {
        SCOPED_TRACE(userRoleName(row.role).toStdString());
        const QStringList expected = expectedNames(row);
        // A mismatch here points at the expectation and not at the production table, and it ends
        // the test before misleading differences follow.
        ASSERT_EQ(static_cast<std::size_t>(expected.size()), row.count) << "the row's own count disagrees";

        const AppUser user{.uid = "u1", .role = row.role};
        const auto set = UserRolePermissions::defaultPermissions(row.role);
        EXPECT_EQ(set.names(), expected);
        EXPECT_EQ(user.permissions().names(), expected);

        // Going through all permissions, not just the listed ones, also proves that each unlisted
        // permission is refused.
        for (auto permission : allAppPermissions()) {
            const bool listed = expected.contains(appPermissionName(permission));
            EXPECT_EQ(set.contains(permission), listed) << appPermissionName(permission).toStdString();
            EXPECT_EQ(UserRolePermissions::holds(row.role, permission), listed)
                << appPermissionName(permission).toStdString();
            // The super administrator's row is the plain star, so listed is already true for it.
            // The extra clause states the rule that this role passes every check, whatever its row
            // says.
            EXPECT_EQ(user.hasPermission(permission), listed || row.role == UserRole::superAdmin)
                << appPermissionName(permission).toStdString();
        }
        // Settings are open to every role, so a row written without settingsView fails here even
        // if the production table agrees with it.
        EXPECT_TRUE(user.hasPermission(AppPermission::settingsView));
    }
}

TEST(UserRolePermissions, EachCallGivesAnIndependentCopy) {
    auto first = UserRolePermissions::defaultPermissions(UserRole::student);
    // A student does not hold platformManage by default, so finding it below could only come from
    // this insertion reaching shared data.
    first.insert(AppPermission::platformManage);

    // Both routes are checked, since a fresh set and the direct lookup must each be unaffected by
    // the change to the first copy.
    EXPECT_FALSE(UserRolePermissions::defaultPermissions(UserRole::student).contains(AppPermission::platformManage));
    EXPECT_FALSE(UserRolePermissions::holds(UserRole::student, AppPermission::platformManage));
}

} // namespace
} // namespace morvik
