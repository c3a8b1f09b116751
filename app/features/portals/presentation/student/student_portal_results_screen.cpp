/*
 * Shows studentPortalResultsProvider as a list, one studentResultRow for each examination,
 * following it only while a user is signed in.
 */
#include "app/features/portals/presentation/student/student_portal_results_screen.h"

#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/portals/presentation/student/student_portal_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

namespace morvik {

StudentPortalResultsScreen::StudentPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No results available yet.")},
          [&container] {
              // The three reads behind the results are invalidated, not the joined provider: it
              // only combines what they hold, so recomputing it alone would fetch nothing new.
              container.invalidate(studentMarksProvider);
              container.invalidate(examinationListProvider);
              container.invalidate(studentReportCardsProvider);
          },
          parent) {
    followSignedInUser(studentPortalSignedOutText(), [this](const AppUser&) {
        follow(studentPortalResultsProvider, [this](const AsyncValue<std::vector<StudentPortalResult>>& results) {
            list()->showRecords(results, studentResultRow);
        });
    });
}

} // namespace morvik
