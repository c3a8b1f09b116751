/*
 * Answers what a role may do from a table with one permission set per role. The first question
 * builds the whole table, and later ones read the same one, indexed by the role's position in the
 * enumeration. Administration roles start from the full permission list, while the others have
 * their sets written out. A changed set reaches the copying, single and by-name lookups alike,
 * since all three read this table.
 */
#include "app/core/session/user_role_permissions.h"

namespace morvik {

namespace {
using P = AppPermission;

// Every permission in declaration order, less the excluded one (none by default).
AppPermissionSet allPermissionsExcept(std::optional<AppPermission> excluded = std::nullopt) {
    AppPermissionSet set;
    // An empty excluded compares unequal to each permission, so the default call keeps the full
    // list; a given one is skipped by the comparison.
    for (auto permission : allAppPermissions())
        if (permission != excluded) set.insert(permission);
    return set;
}

AppPermissionSet buildRoleSet(UserRole role) {
    switch (role) {
    case UserRole::superAdmin:
        return allPermissionsExcept();
    case UserRole::schoolAdmin:
    case UserRole::campusAdmin:
    case UserRole::principal:
    case UserRole::vicePrincipal:
        // These four lack just platformManage. A permission newly added to allAppPermissions
        // reaches them and superAdmin by itself, whereas the roles listed below get it when it is
        // written into their sets.
        return allPermissionsExcept(P::platformManage);
    case UserRole::teacher:
    case UserRole::classTeacher:
        return {P::dashboardTeacherView, P::studentViewOwn,   P::attendanceViewOwn, P::attendanceManage,
                P::homeworkViewOwn,      P::homeworkManage,   P::marksViewOwn,      P::marksEnter,
                P::examViewOwn,          P::timetableViewOwn, P::chatView,          P::communicationsView,
                P::calendarView,         P::libraryViewOwn,   P::salaryViewOwn,     P::leaveView,
                P::leaveManage,          P::payrollView,      P::settingsView};
    case UserRole::accountant:
        return {P::dashboardStaffView, P::feesView,         P::feesCollect,   P::feesManage,
                P::accountingView,     P::accountingManage, P::salaryViewOwn, P::salaryView,
                P::payrollView,        P::payrollManage,    P::hrView,        P::attendanceViewOwn,
                P::settingsView};
    case UserRole::librarian:
        return {P::dashboardStaffView, P::libraryViewOwn,    P::libraryIssue, P::libraryManage,
                P::salaryViewOwn,      P::attendanceViewOwn, P::settingsView};
    case UserRole::receptionist:
        return {P::dashboardStaffView, P::staffView,     P::visitorsView,      P::visitorsManage, P::admissionsView,
                P::communicationsView, P::salaryViewOwn, P::attendanceViewOwn, P::settingsView};
    case UserRole::transportManager:
        return {P::dashboardStaffView, P::transportView,     P::transportManage,
                P::salaryViewOwn,      P::attendanceViewOwn, P::settingsView};
    case UserRole::inventoryManager:
        return {P::dashboardStaffView, P::inventoryView,     P::inventoryManage,
                P::salaryViewOwn,      P::attendanceViewOwn, P::settingsView};
    case UserRole::hrManager:
        return {P::dashboardStaffView, P::hrView,
                P::hrManage,           P::leaveView,
                P::leaveManage,        P::leaveApprove,
                P::payrollView,        P::payrollManage,
                P::departmentManage,   P::designationManage,
                P::salaryView,         P::salaryManage,
                P::hrDocumentsView,    P::hrDocumentsManage,
                P::staffView,          P::teacherView,
                P::attendanceViewOwn,  P::settingsView};
    case UserRole::parent:
        return {P::dashboardParentView, P::studentViewOwn, P::attendanceViewOwn, P::homeworkViewOwn,
                P::marksViewOwn,        P::examViewOwn,    P::timetableViewOwn,  P::feesViewOwn,
                P::libraryViewOwn,      P::teacherView,    P::chatView,          P::calendarView,
                P::settingsView};
    // The parent's set less studentViewOwn and teacherView, with the student dashboard in place of
    // the parent one.
    case UserRole::student:
        return {P::dashboardStudentView, P::attendanceViewOwn, P::homeworkViewOwn, P::marksViewOwn, P::examViewOwn,
                P::timetableViewOwn,     P::feesViewOwn,       P::libraryViewOwn,  P::chatView,     P::calendarView,
                P::settingsView};
    }
    // Each declared role has returned above; a value outside the enumeration would hold nothing.
    return {};
}

// Built once; callers get copies, so no caller can change another's view of a role.
const std::array<AppPermissionSet, userRoleCount>& roleSets() {
    // The language initializes a local static once, even when several threads ask first together.
    static const auto sets = [] {
        std::array<AppPermissionSet, userRoleCount> all;
        for (auto role : allUserRoles())
            all[userRoleIndex(role)] = buildRoleSet(role);
        return all;
    }();
    return sets;
}
} // namespace

AppPermissionSet UserRolePermissions::defaultPermissions(UserRole role) {
    // The index is not range-checked, so role must be a declared one: hrManager reads slot 12, and
    // student, at 14, the last.
    return roleSets()[userRoleIndex(role)];
}

bool UserRolePermissions::holds(UserRole role, AppPermission permission) {
    return roleSets()[userRoleIndex(role)].contains(permission);
}

bool UserRolePermissions::holdsAnyNamed(UserRole role, const QStringList& names) {
    // Walks the held permissions rather than the names, so a name that matches no permission is
    // passed over. The comparison is case-sensitive.
    for (AppPermission held : roleSets()[userRoleIndex(role)])
        if (names.contains(appPermissionName(held))) return true;
    return false;
}

} // namespace morvik
