#pragma once

#include <QtCore/QString>

#include <array>
#include <cstddef>

namespace morvik {

// What a role may see or do. Routes, menus and data-changing services check these; a value's name is its
// stored text, and the declaration order is fixed because stored lists and the role matrix follow it.
enum class AppPermission {
    platformManage,
    dashboardView,
    dashboardAdminView,
    dashboardTeacherView,
    dashboardStudentView,
    dashboardParentView,
    dashboardStaffView,
    admissionsView,
    admissionsManage,
    idCardsView,
    idCardsManage,
    certificatesView,
    certificatesManage,
    libraryViewOwn,
    libraryIssue,
    libraryManage,
    inventoryView,
    inventoryManage,
    transportView,
    transportManage,
    visitorsView,
    visitorsManage,
    studentView,
    studentViewOwn,
    studentManage,
    teacherView,
    teacherManage,
    parentView,
    parentManage,
    staffView,
    staffManage,
    attendanceView,
    attendanceViewOwn,
    attendanceManage,
    feesView,
    feesViewOwn,
    feesCollect,
    feesManage,
    accountingView,
    accountingManage,
    salaryView,
    salaryViewOwn,
    salaryManage,
    hrView,
    hrManage,
    leaveView,
    leaveManage,
    leaveApprove,
    payrollView,
    payrollManage,
    hrDocumentsView,
    hrDocumentsManage,
    departmentManage,
    designationManage,
    homeworkView,
    homeworkViewOwn,
    homeworkManage,
    marksView,
    marksViewOwn,
    marksEnter,
    marksPublish,
    examView,
    examViewOwn,
    examManage,
    timetableView,
    timetableViewOwn,
    timetableManage,
    calendarView,
    calendarManage,
    communicationsView,
    communicationsManage,
    chatView,
    supportView,
    supportManage,
    analyticsView,
    settingsView,
    settingsManage,
};

inline constexpr std::size_t appPermissionCount = 77;

// Every permission in declaration order.
const std::array<AppPermission, appPermissionCount>& allAppPermissions();

constexpr std::size_t appPermissionIndex(AppPermission permission) {
    return static_cast<std::size_t>(permission);
}

// The declared name ("feesCollect"), which is also the stored text.
QString appPermissionName(AppPermission permission);
// The text form for logs: "AppPermission.feesCollect".
QString appPermissionText(AppPermission permission);

} // namespace morvik
