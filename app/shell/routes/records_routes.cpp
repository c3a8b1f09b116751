#include "app/shell/routes/dashboard_areas.h"

#include "app/features/admissions/presentation/admission_routes.h"
#include "app/features/parents/presentation/parent_routes.h"
#include "app/features/students/presentation/student_routes.h"
#include "app/shell/routes/route_arguments.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route studentsArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/students",
        .name = "students",
        .page = studentHubPage(container),
        .children = {
            {.pattern = "list", .name = "students-list", .page = studentListPage(container)},
            {.pattern = "archived", .name = "students-archived", .page = archivedStudentsPage(container)},
            {.pattern = "lifecycle", .name = "students-lifecycle", .page = studentLifecycleHubPage(container)},
            // Before ":id": "new" opens the form, never the details of a student called new.
            {.pattern = "new", .name = "student-create", .page = studentCreatePage(container)},
            {.pattern = ":id",
             .name = "student-details",
             .page = studentDetailsPage(container),
             .children = {{.pattern = "edit", .name = "student-edit", .page = studentEditPage(container)}}},
        }};
}

Route teachersArea(ProviderContainer&) {
    return {
        .pattern = "/dashboard/teachers",
        .name = "teachers",
        .page = placeholderScreen("TeacherDashboardScreen"),
        .children = {
            {.pattern = "list", .name = "teachers-list", .page = placeholderScreen("TeacherListScreen")},
            {.pattern = "archived", .name = "teachers-archived", .page = placeholderScreen("ArchivedTeachersScreen")},
            {.pattern = "new", .name = "teacher-create", .page = placeholderScreen("TeacherFormScreen")},
            {.pattern = ":id",
             .name = "teacher-details",
             .page = placeholderScreen("TeacherDetailsScreen", {pathArgument("id")}),
             .children = {{.pattern = "edit",
                           .name = "teacher-edit",
                           .page = placeholderScreen("TeacherFormScreen", {pathArgument("id")})}}},
        }};
}

Route parentsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/parents",
            .name = "parents",
            .page = parentHubPage(container),
            .children = {
                {.pattern = "list", .name = "parents-list", .page = parentListPage(container)},
                {.pattern = "archived", .name = "parents-archived", .page = archivedParentsPage(container)},
                {.pattern = "new", .name = "parent-create", .page = parentCreatePage(container)},
                {.pattern = ":id",
                 .name = "parent-details",
                 .page = parentDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "parent-edit", .page = parentEditPage(container)}}},
            }};
}

Route staffsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/staffs",
            .name = "staffs",
            .page = placeholderScreen("StaffDashboardScreen"),
            .children = {
                {.pattern = "list", .name = "staffs-list", .page = placeholderScreen("StaffListScreen")},
                {.pattern = "archived", .name = "staffs-archived", .page = placeholderScreen("ArchivedStaffsScreen")},
                {.pattern = "new", .name = "staff-create", .page = placeholderScreen("StaffFormScreen")},
                {.pattern = ":id",
                 .name = "staff-details",
                 .page = placeholderScreen("StaffDetailsScreen", {pathArgument("id")}),
                 .children = {{.pattern = "edit",
                               .name = "staff-edit",
                               .page = placeholderScreen("StaffFormScreen", {pathArgument("id")})}}},
            }};
}

Route admissionsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/admissions",
            .name = "admissions-dashboard",
            .page = admissionDashboardPage(container),
            .children = {
                {.pattern = "list", .page = admissionListPage(container)},
                {.pattern = "new", .page = admissionFormPage(container)},
                // The page shows the admission it is handed; the id in the path is not read.
                {.pattern = "details/:id",
                 .page = admissionDetailsPage(container,
                                              [](const RouteState& state) {
                                                  return requiredExtra<Admission>(state, "an Admission");
                                              })},
            }};
}

Route attendanceArea(ProviderContainer&) {
    return {
        .pattern = "/dashboard/attendance",
        .name = "attendance",
        .page = placeholderScreen("AttendanceDashboardScreen"),
        .children = {
            {.pattern = "students",
             .name = "attendance-students",
             .page = placeholderScreen("StudentAttendanceScreen")},
            {.pattern = "staff", .name = "attendance-staff", .page = placeholderScreen("StaffAttendanceScreen")},
            {.pattern = "reports", .name = "attendance-reports", .page = placeholderScreen("AttendanceReportsScreen")},
            {.pattern = "qr", .name = "attendance-qr", .page = placeholderScreen("QRAttendanceScreen")},
            {.pattern = "face", .name = "attendance-face", .page = placeholderScreen("FaceRecognitionScreen")},
            {.pattern = "rfid", .name = "attendance-rfid", .page = placeholderScreen("RfidScanScreen")},
            {.pattern = "biometric", .name = "attendance-biometric", .page = placeholderScreen("BiometricSyncScreen")},
            {.pattern = "gps", .name = "attendance-gps", .page = placeholderScreen("GpsAttendanceScreen")},
        }};
}

} // namespace morvik
