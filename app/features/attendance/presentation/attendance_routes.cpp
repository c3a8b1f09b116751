/*
 * Supplies the router with a builder for each attendance page, so that route tables need only the
 * function declarations and not the screen classes. Most builders come from the shared
 * `screenPage` template, which is given the screen type and the container. The class report is
 * built by hand because its screen also takes a period.
 */
#include "app/features/attendance/presentation/attendance_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/attendance/presentation/screens/attendance_capture_screens.h"
#include "app/features/attendance/presentation/screens/attendance_dashboard_screen.h"
#include "app/features/attendance/presentation/screens/staff_attendance_screen.h"
#include "app/features/attendance/presentation/screens/student_attendance_screen.h"
#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"
#include "app/features/attendance/presentation/screens/attendance_class_report_screen.h"
#include "app/features/attendance/presentation/screens/my_attendance_record_screen.h"

namespace morvik {

Route::PageBuilder attendanceDashboardPage(ProviderContainer& container) {
    return screenPage<AttendanceDashboardScreen>(container);
}

Route::PageBuilder studentAttendancePage(ProviderContainer& container) {
    return screenPage<StudentAttendanceScreen>(container);
}

Route::PageBuilder staffAttendancePage(ProviderContainer& container) {
    return screenPage<StaffAttendanceScreen>(container);
}

Route::PageBuilder attendanceReportsPage(ProviderContainer& container) {
    return screenPage<AttendanceReportsScreen>(container);
}

Route::PageBuilder myAttendanceRecordPage(ProviderContainer& container) {
    return screenPage<MyAttendanceRecordScreen>(container);
}

Route::PageBuilder attendanceClassReportPage(ProviderContainer& container, AttendanceReportPeriod period) {
    // The container is captured by reference and must outlive the builder; the period is copied,
    // so day and month routes can each hold their own. The route state is not used.
    return [&container, period](const RouteState&) -> QWidget* {
        // The screen is created without a parent, so whoever calls the builder must take ownership
        // of it or place it in a parent widget.
        return new AttendanceClassReportScreen(container, period);
    };
}

Route::PageBuilder qrAttendancePage(ProviderContainer& container) {
    return screenPage<QRAttendanceScreen>(container);
}

Route::PageBuilder faceRecognitionPage(ProviderContainer& container) {
    return screenPage<FaceRecognitionScreen>(container);
}

Route::PageBuilder rfidScanPage(ProviderContainer& container) {
    return screenPage<RfidScanScreen>(container);
}

Route::PageBuilder biometricSyncPage(ProviderContainer& container) {
    return screenPage<BiometricSyncScreen>(container);
}

Route::PageBuilder gpsAttendancePage(ProviderContainer& container) {
    return screenPage<GpsAttendanceScreen>(container);
}

} // namespace morvik
