#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"

#include "app/core/presentation/widgets/report_choices.h"

namespace morvik {

AttendanceReportsScreen::AttendanceReportsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    buildReportChoices(*this, container,
                       {{"Daily Attendance Report", "View present, absent, and late students for today.", "today",
                         "Generating Daily Report...", "/dashboard/attendance/reports/daily"},
                        {"Monthly Attendance Report", "View monthly aggregated attendance percentage for each class.",
                         "calendar_month", "Generating Monthly Report...", "/dashboard/attendance/reports/monthly"}},
                       {{"Export to PDF", "picture_as_pdf"},
                        {"Export to Excel", "table_chart"},
                        {"Auto Attendance Reports PDF", "auto_mode"}});
}

} // namespace morvik
