#include "app/features/portals/presentation/student/student_portal_homework_screen.h"

#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

namespace morvik {

StudentPortalHomeworkScreen::StudentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No homework submissions found."), .rowHeight = 64, .cards = false},
          [&container] { container.invalidate(studentSubmissionsProvider); }, parent) {
    followSignedInUser(studentPortalSignedOutText(), [this](const AppUser& user) {
        follow(studentSubmissionsProvider(user.uid),
               [this](const AsyncValue<std::vector<HomeworkSubmission>>& submissions) {
                   list()->showRecords(submissions, studentSubmissionRow);
               });
    });
}

} // namespace morvik
