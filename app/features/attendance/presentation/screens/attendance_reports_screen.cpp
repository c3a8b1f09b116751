/*
 * Fills the page with one call to buildReportChoices, which receives the two report entries, with
 * their texts and routes, and the export actions. The PDF and Excel actions come from one factory
 * that differs only in the format it binds. Nothing is exported while the page is built: the work
 * starts when a stored function is called with the screen it was triggered from.
 */
#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"

#include "app/core/presentation/widgets/report_choices.h"
#include "app/core/state/clock_provider.h"
#include "app/features/attendance/presentation/attendance_report_export.h"

#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// The school's daily report of today, every class: the report the page stands for until a class is chosen.
std::function<void(QWidget&)> attendanceReportsExport(ProviderContainer& container, AttendanceReportFormat format) {
    // The container is captured by reference and must outlive the returned function; the format is
    // copied into it.
    return [&container, format](QWidget& screen) {
        // The clock is read when the export runs, not when the page is built, so a page left open
        // past midnight exports the new day.
        AttendanceReportExport::saveAs(container,
                                       {.scopeText = QStringLiteral("All classes"),
                                        .period = AttendanceReportPeriod::day,
                                        .chosen = container.read(clockProvider)->now().date()},
                                       format, screen);
    };
}

} // namespace

AttendanceReportsScreen::AttendanceReportsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    buildReportChoices(
        *this, container,
        {{"Daily Attendance Report", "View present, absent, and late students for today.", "today",
          "Generating Daily Report...", "/dashboard/attendance/reports/daily"},
         {"Monthly Attendance Report", "View monthly aggregated attendance percentage for each class.",
          "calendar_month", "Generating Monthly Report...", "/dashboard/attendance/reports/monthly"}},
        {{"Export to PDF", "picture_as_pdf", attendanceReportsExport(container, AttendanceReportFormat::pdf)},
         {"Export to Excel", "table_chart", attendanceReportsExport(container, AttendanceReportFormat::excel)},
         {"Auto Attendance Reports PDF", "auto_mode"}});
}

} // namespace morvik
