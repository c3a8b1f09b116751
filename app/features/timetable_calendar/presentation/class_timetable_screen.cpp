/*
 * Lists the first class's periods and draws them again when either the periods or the names behind
 * their ids change. One closure reads both from the container, so whichever of them changed, the
 * rows are rebuilt from the current state of the two.
 */
#include "app/features/timetable_calendar/presentation/class_timetable_screen.h"

#include "app/features/timetable_calendar/presentation/calendar_list_page.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"
#include "app/features/timetable_calendar/presentation/timetable_names.h"

namespace morvik {

ClassTimetableScreen::ClassTimetableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(calendarSlotPage(*this)) {
    const auto render = [this] {
        // The row builder borrows these names by reference, which relies on showCalendarList
        // making its rows before it returns.
        const TimetableNames names = TimetableNames::read(scope_.container());
        showCalendarList(*slot_, scope_.container().read(firstClassTimetableProvider), noPeriodsText,
                         [&names](const TimetablePeriod& period) {
                             return timetablePeriodRow(period.startTime + QStringLiteral(" to ") + period.endTime +
                                                           QStringLiteral(" | Room: ") + period.roomNumber +
                                                           QStringLiteral(" | Teacher: ") +
                                                           names.teacher(period.teacherId),
                                                       period, names);
                         });
    };
    scope_.watch(firstClassTimetableProvider, [render](const auto&) { render(); });
    TimetableNames::watch(scope_, render);
    // Draws what is already known, without waiting for either watch to report.
    render();
}

} // namespace morvik
