/*
 * Builds the attendance branch of the route tree: a dashboard page with its child pages, every one
 * bound to the same provider container. The page builders are called while the tree is being
 * built, not when somebody opens a page. Child patterns extend the parent's path, and the reports
 * page carries a second level, so the daily report lies at "/dashboard/attendance/reports/daily".
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/attendance/presentation/attendance_routes.h"

namespace morvik {

// The daily and monthly reports come from one page builder and differ only in the
// AttendanceReportPeriod given to it, so a change there reaches both.
Route attendanceArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/attendance",
            .name = "attendance",
            .page = attendanceDashboardPage(container),
            .children = {
                {.pattern = "students", .name = "attendance-students", .page = studentAttendancePage(container)},
                {.pattern = "staff", .name = "attendance-staff", .page = staffAttendancePage(container)},
                {.pattern = "reports",
                 .name = "attendance-reports",
                 .page = attendanceReportsPage(container),
                 .children = {{.pattern = "daily",
                               .name = "attendance-report-daily",
                               .page = attendanceClassReportPage(container, AttendanceReportPeriod::day)},
                              {.pattern = "monthly",
                               .name = "attendance-report-monthly",
                               .page = attendanceClassReportPage(container, AttendanceReportPeriod::month)}}},
                {.pattern = "mine", .name = "attendance-mine", .page = myAttendanceRecordPage(container)},
                {.pattern = "qr", .name = "attendance-qr", .page = qrAttendancePage(container)},
                {.pattern = "face", .name = "attendance-face", .page = faceRecognitionPage(container)},
                {.pattern = "rfid", .name = "attendance-rfid", .page = rfidScanPage(container)},
                {.pattern = "biometric", .name = "attendance-biometric", .page = biometricSyncPage(container)},
                {.pattern = "gps", .name = "attendance-gps", .page = gpsAttendancePage(container)},
            }};
}

} // namespace morvik
