/*
 * Builds the record-keeping branches: students, teachers, parents, staffs, admissions and
 * attendance. The four people branches share one shape, a landing page over list, archive and
 * creation pages and a parameter row for one record with its edit form below. Admissions takes its
 * record from the object passed along with the navigation instead of looking it up by id.
 * Attendance has no record rows and wraps its screen classes directly with screenPage, where the
 * others ask their feature for ready page builders.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/core/router/route_pages.h"
#include "app/features/admissions/presentation/admission_routes.h"
#include "app/features/attendance/presentation/screens/attendance_capture_screens.h"
#include "app/features/attendance/presentation/screens/attendance_dashboard_screen.h"
#include "app/features/attendance/presentation/screens/attendance_marking_screen.h"
#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"
#include "app/features/parents/presentation/parent_routes.h"
#include "app/features/staff/presentation/staff_routes.h"
#include "app/features/students/presentation/student_routes.h"
#include "app/features/teachers/presentation/teacher_routes.h"
#include "app/shell/routes/route_arguments.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// The only people branch with a "lifecycle" page. Like "new", that word has to stay ahead of
// ":id", and so does any fixed child added later. "edit" is a child of the ":id" row, so
// /dashboard/students/42/edit carries the id 42 from its parent's segment.
Route studentsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/students",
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

// Lands on a dashboard page rather than a hub. The list and archive names are plural
// ("teachers-list") while the names for a single record are singular ("teacher-edit"); links by
// name depend on that spelling.
Route teachersArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/teachers",
            .name = "teachers",
            .page = teacherDashboardPage(container),
            .children = {
                {.pattern = "list", .name = "teachers-list", .page = teacherListPage(container)},
                {.pattern = "archived", .name = "teachers-archived", .page = archivedTeachersPage(container)},
                {.pattern = "new", .name = "teacher-create", .page = teacherCreatePage(container)},
                {.pattern = ":id",
                 .name = "teacher-details",
                 .page = teacherDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "teacher-edit", .page = teacherEditPage(container)}}},
            }};
}

// The fixed words precede ":id" for the same reason as in studentsArea:
// /dashboard/parents/archived has to open the archive, not a record whose id is "archived".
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

// The path and the collection names use "staffs", but the rows for one record use "staff-create",
// "staff-details" and "staff-edit".
Route staffsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/staffs",
            .name = "staffs",
            .page = staffDashboardPage(container),
            .children = {
                {.pattern = "list", .name = "staffs-list", .page = staffListPage(container)},
                {.pattern = "archived", .name = "staffs-archived", .page = archivedStaffsPage(container)},
                {.pattern = "new", .name = "staff-create", .page = staffCreatePage(container)},
                {.pattern = ":id",
                 .name = "staff-details",
                 .page = staffDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "staff-edit", .page = staffEditPage(container)}}},
            }};
}

// Here the parameter sits behind the fixed segment "details", so "list" and "new" cannot be
// mistaken for an id whatever the order. The lambda runs with the state of a navigation, not while
// the table is built. If no Admission was passed along, as when /dashboard/admissions/details/7 is
// opened by its address alone, requiredExtra throws RouteArgumentError. The cast needs exactly an
// Admission, so a pointer to one is refused too. The lambda's deduced return type drops the
// reference, so the caller gets a copy that does not depend on the state.
Route admissionsArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/admissions",
        .name = "admissions-dashboard",
        .page = admissionDashboardPage(container),
        .children = {
            {.pattern = "list", .page = admissionListPage(container)},
            {.pattern = "new", .page = admissionFormPage(container)},
            // The page shows the admission it is handed; the id in the path is not read.
            {.pattern = "details/:id",
             .page = admissionDetailsPage(
                 container, [](const RouteState& state) { return requiredExtra<Admission>(state, "an Admission"); })},
        }};
}

// All eight children are fixed words and all are named, unlike those of admissions, so each can be
// addressed by name. screenPage takes the screen class as its template argument, which is why this
// area needs the screen headers included above.
Route attendanceArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/attendance",
            .name = "attendance",
            .page = screenPage<AttendanceDashboardScreen>(container),
            .children = {
                {.pattern = "students",
                 .name = "attendance-students",
                 .page = screenPage<StudentAttendanceScreen>(container)},
                {.pattern = "staff", .name = "attendance-staff", .page = screenPage<StaffAttendanceScreen>(container)},
                {.pattern = "reports",
                 .name = "attendance-reports",
                 .page = screenPage<AttendanceReportsScreen>(container)},
                {.pattern = "qr", .name = "attendance-qr", .page = screenPage<QRAttendanceScreen>(container)},
                {.pattern = "face", .name = "attendance-face", .page = screenPage<FaceRecognitionScreen>(container)},
                {.pattern = "rfid", .name = "attendance-rfid", .page = screenPage<RfidScanScreen>(container)},
                {.pattern = "biometric",
                 .name = "attendance-biometric",
                 .page = screenPage<BiometricSyncScreen>(container)},
                {.pattern = "gps", .name = "attendance-gps", .page = screenPage<GpsAttendanceScreen>(container)},
            }};
}

} // namespace morvik
