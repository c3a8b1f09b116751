// Renders the reports screens to PNG files, for a person to look at.
// Usage: report_screenshots <output folder>
//   reports_<screen>_<width>_<theme>.png for the stored reports' list, one report's page, the reports
//   dashboard over a school's attendance and fee payments (its pie and bar charts and the export cards),
//   the export dialog over it and the audit log, over real documents under the access rules; at 1000 and
//   600 pixels wide in the light and dark themes; and reports_builtin_<width>_<theme>.png, an accountant's
//   dashboard tall enough to show the built-in reports the role may run, by category with their filters.
#include "app/core/theme/app_theme.h"
#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/reports/data/reports_collections.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/reports/presentation/screens/reports_dashboard_screen.h"
#include "app/features/reports/presentation/widgets/export_format_dialog.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/features/reports/reports_harness.h"

#include "support/screenshots.h"

#include <QtWidgets/QApplication>

using namespace morvik;
using morvik::testing::ReportsHarness;
using morvik::testing::saveScreenshot;

namespace {

// Gives a full hour on a day of May 2026, in local time; day must be from 1 to 31 to make a valid
// date.
Timestamp reportShotTime(int day, int hour) {
    return Timestamp::fromDateTime(QDateTime(QDate(2026, 5, day), QTime(hour, 0)));
}

// Fills one harness with what the pictures need: three stored reports, attendance, fee payments
// and audit entries. It must run before the pages are opened, and once for each harness.
void storeReportShots(ReportsHarness& env) {
    // The id fees-may is also part of the address that main() opens for the single report's page,
    // so rename both together.
    const struct {
        const char* id;
        const char* title;
        const char* category;
        int day;
    } summaries[] = {{"fees-may", "Fee collection, May 2026", "Finance", 31},
                     {"attendance-may", "Attendance summary, May 2026", "Attendance", 30},
                     {"results-term1", "Term 1 results by class", "Academic", 12}};
    for (const auto& summary : summaries)
        env.store(collections::reports, summary.id,
                  {{"title", summary.title},
                   {"category", summary.category},
                   {"description", ""},
                   {"generatedAt", reportShotTime(summary.day, 17)},
                   {"generatedBy", "Principal Rao"},
                   {"hasCharts", true}});
    // The status depends on i, with absent tested first: 24 multiples of 10 are absent, and of the
    // multiples of 25 only 25, 75, 125, 175 and 225 are late, since 0, 50, 100, 150 and 200 are
    // already absent. That leaves 211 present. The date runs from 2026-05-01 to 2026-05-28 and
    // starts over: i = 27 gives the 28th and i = 28 the 1st again.
    for (int i = 0; i < 240; ++i)
        env.store(collections::attendance, QStringLiteral("att-%1").arg(i, 3, 10, QLatin1Char('0')),
                  {{"status", i % 10 == 0 ? "absent" : (i % 25 == 0 ? "late" : "present")},
                   {"dateKey", QStringLiteral("2026-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))}});
    // Five amounts adding up to 51900.5, one of them with a fraction. The loop's bound is a plain
    // 5, so it must follow the length of this array. The payments fall on the 2nd, 7th, 12th, 17th
    // and 22nd of May.
    const double amounts[] = {12500, 8400.5, 15000, 6200, 9800};
    for (int i = 0; i < 5; ++i)
        env.store(collections::feePayments, QStringLiteral("pay-%1").arg(i),
                  {{"amount", amounts[i]}, {"paymentMode", "UPI"}, {"paymentDate", reportShotTime(2 + i * 5, 11)}});
    // Read in step with modules by the same index, so both arrays and the bound of 3 change
    // together. The entries are a day and an hour apart: 20 May at 9:00, 21 May at 10:00 and 22
    // May at 11:00.
    const char* actions[] = {"payment.collected", "admission.confirmed", "marks.locked"};
    const char* modules[] = {"fees", "admissions", "examination"};
    for (int i = 0; i < 3; ++i)
        env.store(collections::auditLogs, QStringLiteral("log-%1").arg(i),
                  {{"userId", "admin-1"},
                   {"role", "schoolAdmin"},
                   {"action", actions[i]},
                   {"module", modules[i]},
                   {"details", "Recorded from the desk"},
                   {"timestamp", reportShotTime(20 + i, 9 + i)}});
}

} // namespace

// Each theme and width gets two harnesses, one for the default reports user and one for an
// accountant, each with its own copy of the records. A page that cannot be reached ends the run
// with 1, while a failed save only sets the final result.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    bool ok = true;
    for (const bool dark : {false, true}) {
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light");
            // The window's size is given when the harness is built, so a new width means a new
            // harness.
            ReportsHarness env(morvik::testing::reportsUser(), {width, 900});
            storeReportShots(env);
            env.go(QStringLiteral("/dashboard/reports/list"));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("reports_list_") + suffix));
            env.go(QStringLiteral("/dashboard/reports/fees-may"));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("reports_page_") + suffix));
            env.go(QStringLiteral("/dashboard/reports"));
            // The dashboard is only saved once settleFigures() reports success; a picture taken
            // earlier could show it without its figures.
            if (!env.page<ReportsDashboardScreen>() || !env.settleFigures()) return 1;
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("reports_dashboard_") + suffix));
            // The card is looked up by its object name, so renaming it in the dashboard would make
            // this return 1.
            auto* card = env.window->findChild<HubDashboardCard*>(QStringLiteral("exportCard"));
            if (!card) return 1;
            morvik::testing::reportsClick(*card);
            // The dialog is saved by itself, not with the window behind it. If none opened, its
            // picture is skipped without a failure.
            if (auto* dialog = env.window->findChild<ExportFormatDialog*>()) {
                ok &= saveScreenshot(*dialog, out.filePath(QStringLiteral("reports_export_dialog_") + suffix));
                // Closes the dialog before the next page is opened, so that it does not stay over
                // the audit log.
                dialog->reject();
            }
            env.go(QStringLiteral("/dashboard/reports/audit"));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("reports_audit_") + suffix));

            // The role is what differs here, along with the height: 2200 instead of 900, to fit
            // the long list without scrolling.
            ReportsHarness accountant(morvik::testing::reportsUser(UserRole::accountant), {width, 2200});
            storeReportShots(accountant);
            accountant.go(QStringLiteral("/dashboard/reports"));
            if (!accountant.page<ReportsDashboardScreen>() || !accountant.settleFigures()) return 1;
            ok &= saveScreenshot(*accountant.window, out.filePath(QStringLiteral("reports_builtin_") + suffix));
        }
    }
    return ok ? 0 : 1;
}
