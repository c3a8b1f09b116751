#include "app/core/session/app_permission.h"

namespace morvik {

namespace {
constexpr std::array<const char*, appPermissionCount> names = {
    "platformManage",
    "dashboardView",
    "dashboardAdminView",
    "dashboardTeacherView",
    "dashboardStudentView",
    "dashboardParentView",
    "dashboardStaffView",
    "admissionsView",
    "admissionsManage",
    "idCardsView",
    "idCardsManage",
    "certificatesView",
    "certificatesManage",
    "libraryViewOwn",
    "libraryIssue",
    "libraryManage",
    "inventoryView",
    "inventoryManage",
    "transportView",
    "transportManage",
    "visitorsView",
    "visitorsManage",
    "studentView",
    "studentViewOwn",
    "studentManage",
    "teacherView",
    "teacherManage",
    "parentView",
    "parentManage",
    "staffView",
    "staffManage",
    "attendanceView",
    "attendanceViewOwn",
    "attendanceManage",
    "feesView",
    "feesViewOwn",
    "feesCollect",
    "feesManage",
    "accountingView",
    "accountingManage",
    "salaryView",
    "salaryViewOwn",
    "salaryManage",
    "hrView",
    "hrManage",
    "leaveView",
    "leaveManage",
    "leaveApprove",
    "payrollView",
    "payrollManage",
    "hrDocumentsView",
    "hrDocumentsManage",
    "departmentManage",
    "designationManage",
    "homeworkView",
    "homeworkViewOwn",
    "homeworkManage",
    "marksView",
    "marksViewOwn",
    "marksEnter",
    "marksPublish",
    "examView",
    "examViewOwn",
    "examManage",
    "timetableView",
    "timetableViewOwn",
    "timetableManage",
    "calendarView",
    "calendarManage",
    "communicationsView",
    "communicationsManage",
    "chatView",
    "supportView",
    "supportManage",
    "analyticsView",
    "settingsView",
    "settingsManage",
};
static_assert(appPermissionIndex(AppPermission::settingsManage) + 1 == appPermissionCount);
} // namespace

const std::array<AppPermission, appPermissionCount>& allAppPermissions() {
    static const auto permissions = [] {
        std::array<AppPermission, appPermissionCount> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<AppPermission>(i);
        return all;
    }();
    return permissions;
}

QString appPermissionName(AppPermission permission) {
    return QString::fromLatin1(names[appPermissionIndex(permission)]);
}

QString appPermissionText(AppPermission permission) {
    return QStringLiteral("AppPermission.") + appPermissionName(permission);
}

} // namespace morvik
