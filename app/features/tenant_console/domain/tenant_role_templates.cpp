/*
 * Holds the fixed table of roles that a new school receives, each row giving a role key, a display
 * name, its permission names and a description. The table is built once and shared by reference
 * with its callers.
 */
#include "app/features/tenant_console/domain/tenant_role_templates.h"

namespace morvik {

// A function-local static is built on the first call, safely even when threads race for it, and
// does not depend on the initialisation order of other files. The vector is const, so a caller
// that needs a variation must copy it.
const std::vector<TenantRoleTemplate>& tenantRoleTemplates() {
    // Three roles, schooladmin, principal and viceprincipal, carry the single entry "*" in place
    // of names. The other ten list names one by one, each with exactly one dashboard permission
    // and "settingsView"; a new role of that kind should keep to this pattern. Permissions are
    // plain texts, so a misspelt one still compiles.
    static const std::vector<TenantRoleTemplate> templates{
        {"schooladmin", "School Admin", {"*"}, "Full school operations except platform manage"},
        {"campusadmin",
         "Campus Admin",
         {"dashboardAdminView", "studentView", "studentManage", "teacherView", "attendanceManage", "feesView",
          "feesCollect", "communicationsView", "settingsView", "settingsManage"},
         "Branch / campus operations (same school tenant)"},
        {"principal", "Principal", {"*"}, "Academic and administrative leadership"},
        {"viceprincipal", "Vice Principal", {"*"}, "Academic leadership support"},
        {"teacher",
         "Teacher",
         {"dashboardTeacherView", "studentViewOwn", "attendanceManage", "homeworkManage", "marksEnter", "examViewOwn",
          "timetableViewOwn", "communicationsView", "settingsView"},
         "Classroom, attendance, homework, marks"},
        {"accountant",
         "Accountant",
         {"dashboardStaffView", "feesView", "feesCollect", "feesManage", "accountingView", "accountingManage",
          "payrollView", "payrollManage", "hrView", "settingsView"},
         "Fees, accounting, payroll view"},
        {"librarian",
         "Librarian",
         {"dashboardStaffView", "libraryViewOwn", "libraryIssue", "libraryManage", "settingsView"},
         "Library issue and catalog"},
        {"transportmanager",
         "Transport Manager",
         {"dashboardStaffView", "transportView", "transportManage", "settingsView"},
         "Routes, vehicles, transport ops"},
        {"inventorymanager",
         "Inventory Manager",
         {"dashboardStaffView", "inventoryView", "inventoryManage", "settingsView"},
         "Stock, assets, purchases"},
        {"hrmanager",
         "HR Manager",
         {"dashboardStaffView", "hrView", "hrManage", "leaveView", "leaveManage", "leaveApprove", "payrollView",
          "payrollManage", "departmentManage", "designationManage", "salaryView", "salaryManage", "settingsView"},
         "Employees, leave, payroll"},
        {"parent",
         "Parent",
         {"dashboardParentView", "studentViewOwn", "attendanceViewOwn", "homeworkViewOwn", "marksViewOwn",
          "feesViewOwn", "settingsView"},
         "Child progress, fees, communications"},
        {"student",
         "Student",
         {"dashboardStudentView", "attendanceViewOwn", "homeworkViewOwn", "marksViewOwn", "feesViewOwn",
          "settingsView"},
         "Own academics and fees"},
        {"staff", "Staff", {"dashboardStaffView", "attendanceViewOwn", "settingsView"}, "Non-teaching staff portal"},
    };
    // The reference stays valid until the program's static objects are destroyed, so callers may
    // hold on to it.
    return templates;
}

} // namespace morvik
