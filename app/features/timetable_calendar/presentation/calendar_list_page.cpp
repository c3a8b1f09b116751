/*
 * Builds the shared parts of the calendar list screens: a navigation callback, a scaffold holding
 * one content slot, and the tile for a period. A screen sets the slot up once on itself, then
 * swaps what the slot holds as its data changes.
 */
#include "app/features/timetable_calendar/presentation/calendar_list_page.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"
#include "app/features/timetable_calendar/presentation/timetable_names.h"

#include <QtWidgets/QLabel>

namespace morvik {

std::function<void()> calendarGoingTo(ProviderContainer& container, const QString& path) {
    // The path is copied but the container is held by reference, so it must outlive whatever keeps
    // this callback.
    return [&container, path] { container.read(appRouterProvider)->go(path); };
}

ContentSlot* calendarSlotPage(QWidget& screen, ScreenScaffold** scaffoldOut) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    auto* slot = new ContentSlot;
    scaffold->column()->addWidget(slot, 1);
    if (scaffoldOut) *scaffoldOut = scaffold;
    return slot;
}

QWidget* timetablePeriodRow(const QString& subtitle, const TimetablePeriod& period, const TimetableNames& names) {
    return new ListTile({.leading = iconLabel(QStringLiteral("schedule"), 24),
                         .title = names.subject(period.subjectId) + QStringLiteral(" - ") + period.dayOfWeek,
                         .subtitle = subtitle});
}

} // namespace morvik
