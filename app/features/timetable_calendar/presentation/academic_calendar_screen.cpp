/*
 * Shows the school's academic events as a list that follows academicEventsProvider. The
 * constructor builds the page once and keeps its slot; each new provider value then goes through
 * one render function, which fills the slot again. The Add and Delete buttons both navigate to the
 * events path, and this screen changes no event itself.
 */
#include "app/features/timetable_calendar/presentation/academic_calendar_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/timetable_calendar/presentation/calendar_list_page.h"
#include "app/features/timetable_calendar/presentation/calendar_paths.h"
#include "app/features/timetable_calendar/presentation/timetable_calendar_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace morvik {

namespace {

// The calendar day of the moment in local time.
QString localDayText(const PreciseDateTime& moment) {
    // Converting first matters near midnight: 20:00 UTC on 14 August is already 15 August in
    // India.
    return calendarDateText(moment.dateTime.toLocalTime());
}

} // namespace

AcademicCalendarScreen::AcademicCalendarScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    ScreenScaffold* scaffold = nullptr;
    slot_ = calendarSlotPage(*this, &scaffold);
    scaffold->addFloatingButton(new FilledIconButton(QStringLiteral("add"), QStringLiteral("Add"),
                                                     calendarGoingTo(container, CalendarPaths::events)));
    // The container is captured by reference and used again on later renders and clicks, so it
    // must outlive this screen.
    const auto render = [this, &container](const AsyncValue<std::vector<AcademicEvent>>& events) {
        showCalendarList(*slot_, events, QStringLiteral("No events found."), [&container](const AcademicEvent& event) {
            QToolButton* remove = iconToolButton(QStringLiteral("delete"), QStringLiteral("Delete"),
                                                 QStringLiteral("calendarEventDelete"));
            // The button is also the connection's context object, so the connection ends when the
            // button is destroyed with its row.
            QObject::connect(remove, &QToolButton::clicked, remove, calendarGoingTo(container, CalendarPaths::events));
            // An event that starts and ends on the same day shows that day twice, on both sides of
            // "to".
            return new ListTile({.leading = iconLabel(QStringLiteral("event"), 24),
                                 .title = event.title,
                                 .subtitle = event.type + QStringLiteral(" - ") + localDayText(event.startDate) +
                                             QStringLiteral(" to ") + localDayText(event.endDate),
                                 .trailing = remove});
        });
    };
    scope_.watch(academicEventsProvider, render);
    // Draws the value the provider holds now, so the page has content before the first change
    // arrives.
    render(container.read(academicEventsProvider));
}

} // namespace morvik
