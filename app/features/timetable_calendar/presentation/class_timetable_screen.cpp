#include "app/features/timetable_calendar/presentation/class_timetable_screen.h"

#include "app/features/timetable_calendar/presentation/calendar_list_page.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

namespace morvik {

ClassTimetableScreen::ClassTimetableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(calendarSlotPage(*this)) {
    const auto render = [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
        showCalendarList(*slot_, periods, noPeriodsText, [](const TimetablePeriod& period) {
            return timetablePeriodRow(period.startTime + QStringLiteral(" to ") + period.endTime +
                                          QStringLiteral(" | Room: ") + period.roomNumber +
                                          QStringLiteral(" | Teacher: ") + period.teacherId,
                                      period);
        });
    };
    scope_.watch(firstClassTimetableProvider, render);
    render(container.read(firstClassTimetableProvider));
}

} // namespace morvik
