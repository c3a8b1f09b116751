/*
 * Lists three report titles as rows under a scaffold laid over the whole widget. The rows differ
 * only in title and icon, as tapping any of them goes to the same calendar dashboard path.
 */
#include "app/features/timetable_calendar/presentation/timetable_reports_screen.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/features/timetable_calendar/presentation/calendar_list_page.h"
#include "app/features/timetable_calendar/presentation/calendar_paths.h"

namespace morvik {

TimetableReportsScreen::TimetableReportsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    // Another report is added by adding a pair of title and icon name here; both must be Latin-1
    // text.
    for (const auto& [title, icon] :
         {std::pair{"Export Class Schedule (PDF)", "picture_as_pdf"}, std::pair{"Teacher Workload Report", "work"},
          std::pair{"Master Timetable Report", "table_chart"}})
        scaffold->column()->addWidget(new ListTile({.leading = iconLabel(QString::fromLatin1(icon), 24),
                                                    .title = QString::fromLatin1(title),
                                                    .onTap = calendarGoingTo(container, CalendarPaths::dashboard)}));
    scaffold->column()->addStretch();
}

} // namespace morvik
