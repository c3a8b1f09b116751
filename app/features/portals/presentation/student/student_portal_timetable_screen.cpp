/*
 * Lists the class periods with their subjects' names, joining two providers that load
 * independently of each other.
 */
#include "app/features/portals/presentation/student/student_portal_timetable_screen.h"

#include "app/features/portals/presentation/student/student_portal_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/presentation/student_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

namespace morvik {

StudentPortalTimetableScreen::StudentPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No timetable available.")},
          [&container] {
              container.invalidate(studentDetailProvider);
              container.invalidate(classTimetableProvider);
              container.invalidate(subjectChoicesProvider);
          },
          parent) {
    followSignedInUser(studentPortalSignedOutText(), [this](const AppUser&) {
        // Either provider may deliver first or change later, so both share this callback. It
        // ignores its argument, whose type differs between the two, and reads both current values,
        // so each redraw pairs the latest periods with the latest names.
        const auto render = [this](const auto&) {
            list()->showNamedRecords(this->container().read(studentPortalTimetableProvider),
                                     this->container().read(subjectLabelsProvider), studentTimetableRow);
        };
        follow(studentPortalTimetableProvider, render);
        follow(subjectLabelsProvider, render);
    });
}

} // namespace morvik
