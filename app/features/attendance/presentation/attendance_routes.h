#pragma once

#include "app/core/router/route_tree.h"
#include "app/features/attendance/domain/attendance_figures.h"

namespace morvik {

class ProviderContainer;

// The pages of attendance, for the rows of the attendance area: the dashboard, marking of students and of
// staff, the reports, and the capture pages of each way of taking attendance.
Route::PageBuilder attendanceDashboardPage(ProviderContainer& container);
Route::PageBuilder studentAttendancePage(ProviderContainer& container);
Route::PageBuilder staffAttendancePage(ProviderContainer& container);
Route::PageBuilder attendanceReportsPage(ProviderContainer& container);
Route::PageBuilder myAttendanceRecordPage(ProviderContainer& container);
Route::PageBuilder attendanceClassReportPage(ProviderContainer& container, AttendanceReportPeriod period);
Route::PageBuilder qrAttendancePage(ProviderContainer& container);
Route::PageBuilder faceRecognitionPage(ProviderContainer& container);
Route::PageBuilder rfidScanPage(ProviderContainer& container);
Route::PageBuilder biometricSyncPage(ProviderContainer& container);
Route::PageBuilder gpsAttendancePage(ProviderContainer& container);

} // namespace morvik
