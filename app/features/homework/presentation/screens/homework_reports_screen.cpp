/*
 * Fills the reports page by handing fixed texts and icon names to the shared report builder; no
 * homework is read here.
 */
#include "app/features/homework/presentation/screens/homework_reports_screen.h"

#include "app/core/presentation/widgets/report_choices.h"

namespace morvik {

HomeworkReportsScreen::HomeworkReportsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // The entries are matched by position: title, description, icon name and the message text for
    // a report, then label and icon name for an export.
    buildReportChoices(
        *this, container,
        {{"Homework Summary", "View general overview of homework submissions.", "summarize",
          "Generating Summary Report..."},
         {"Class-wise Report", "Completion rates by class", "class", "Generating Class-wise Report..."},
         {"Subject-wise Report", "Homework distribution across subjects", "subject",
          "Generating Subject-wise Report..."}},
        {{"Export to PDF", "picture_as_pdf"}, {"Export to Excel", "table_chart"}, {"Auto PDF Export", "auto_mode"}});
}

} // namespace morvik
