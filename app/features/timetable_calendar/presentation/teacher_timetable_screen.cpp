/*
 * Lists the periods taught by the signed-in user, with ids turned into names. The periods and the
 * names arrive separately, so both watches lead to the same closure, which reads the two again and
 * rebuilds the whole list.
 */
#include "app/features/timetable_calendar/presentation/teacher_timetable_screen.h"

#include "app/features/timetable_calendar/presentation/calendar_list_page.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_names.h"

namespace morvik {

TeacherTimetableScreen::TeacherTimetableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(calendarSlotPage(*this)) {
    const auto render = [this] {
        const TimetableNames names = TimetableNames::read(scope_.container());
        showCalendarList(*slot_, scope_.container().read(ownTeacherTimetableProvider), noPeriodsText,
                         [&names](const TimetablePeriod& period) {
                             // With start 09:00, end 09:45 and room 12 the subtitle starts "09:00
                             // to 09:45 | Class: " and ends " | Room: 12", with the class and
                             // section names between.
                             return timetablePeriodRow(period.startTime + QStringLiteral(" to ") + period.endTime +
                                                           QStringLiteral(" | Class: ") +
                                                           names.classAndSection(period.classId, period.sectionId) +
                                                           QStringLiteral(" | Room: ") + period.roomNumber,
                                                       period, names);
                         });
    };
    scope_.watch(ownTeacherTimetableProvider, [render](const auto&) { render(); });
    TimetableNames::watch(scope_, render);
    render();
}

} // namespace morvik
