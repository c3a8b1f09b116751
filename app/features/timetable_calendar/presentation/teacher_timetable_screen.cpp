#include "app/features/timetable_calendar/presentation/teacher_timetable_screen.h"

#include "app/features/timetable_calendar/presentation/calendar_list_page.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

namespace morvik {

TeacherTimetableScreen::TeacherTimetableScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(calendarSlotPage(*this)) {
    const auto render = [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
        showCalendarList(*slot_, periods, noPeriodsText, [](const TimetablePeriod& period) {
            return timetablePeriodRow(period.startTime + QStringLiteral(" to ") + period.endTime +
                                          QStringLiteral(" | Class: ") + period.classId + QLatin1Char(' ') +
                                          period.sectionId + QStringLiteral(" | Room: ") + period.roomNumber,
                                      period);
        });
    };
    scope_.watch(ownTeacherTimetableProvider, render);
    render(container.read(ownTeacherTimetableProvider));
}

} // namespace morvik
