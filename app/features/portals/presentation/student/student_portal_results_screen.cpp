#include "app/features/portals/presentation/student/student_portal_results_screen.h"

#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

namespace morvik {

StudentPortalResultsScreen::StudentPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No results available yet.")},
          [&container] { container.invalidate(studentMarksProvider); }, parent) {
    followSignedInUser(studentPortalSignedOutText(), [this](const AppUser& user) {
        follow(studentMarksProvider(user.uid), [this](const AsyncValue<std::vector<StudentMark>>& marks) {
            list()->showRecords(marks, studentMarkRow);
        });
    });
}

} // namespace morvik
