/*
 * Lists the signed-in student's homework submissions together with the homework titles. Two
 * providers feed the rows, and a new state of either one renders the list again from both.
 */
#include "app/features/portals/presentation/student/student_portal_homework_screen.h"

#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/student/student_portal_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

namespace morvik {

StudentPortalHomeworkScreen::StudentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No homework submissions found."), .rowHeight = 64, .cards = false},
          [&container] {
              // Refreshing drops the submissions and the homework list together, so that rows and
              // titles do not come from different loads.
              container.invalidate(studentSubmissionsProvider);
              container.invalidate(homeworkListProvider);
          },
          parent) {
    followSignedInUser(studentPortalSignedOutText(), [this](const AppUser& user) {
        // The state handed over is ignored because it is just one of the two needed; both are read
        // afresh. The uid is copied, as the reference to the user may not outlast this call.
        const auto render = [this, uid = user.uid](const auto&) {
            list()->showNamedRecords(this->container().read(studentSubmissionsProvider(uid)),
                                     this->container().read(studentPortalHomeworkTitlesProvider), studentSubmissionRow);
        };
        follow(studentSubmissionsProvider(user.uid), render);
        follow(studentPortalHomeworkTitlesProvider, render);
    });
}

} // namespace morvik
