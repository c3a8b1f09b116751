/*
 * Builds the events start page in its constructor from a local table of headed groups, each
 * holding its tiles. Every group becomes a heading followed by its own wrapping row of cards, and
 * a tap runs the callback stored with the tile. Callbacks either go to a route or act on this
 * screen itself.
 */
#include "app/features/events_calendar/presentation/calendar_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/events_calendar/presentation/events_calendar_paths.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <vector>

namespace morvik {

namespace {

// The callback is a std::function because the tiles' lambdas have different types: some hold the
// container and a route, another holds the screen.
struct EventsTile {
    const char* title;
    const char* icon;
    std::function<void()> onTap;
};

} // namespace

CalendarDashboardScreen::CalendarDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // The route is held by value, as the handler runs long after this constructor has returned.
    // The container is held by reference and must outlive the screen.
    const auto go = [&container](const QString& route) {
        return [&container, route] { container.read(appRouterProvider)->go(route); };
    };
    const struct {
        const char* heading;
        std::vector<EventsTile> tiles;
    } groups[] = {
        {"Notifications",
         {{"Notification Center", "notifications", go(EventsCalendarPaths::notifications)},
          {"Broadcast Message", "campaign",
           [this] { showSnackBar(*this, QStringLiteral("Opening Broadcast Dialog...")); }}}},
        {"Calendar & Events",
         {{"School Calendar", "calendar_today", go(EventsCalendarPaths::schoolCalendar)},
          {"Event List", "event", go(EventsCalendarPaths::list)}}},
    };

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    for (const auto& group : groups) {
        scaffold->column()->addWidget(sectionHeading(QString::fromLatin1(group.heading), 18));
        // Each group gets its own holder and layout, so cards that wrap stay under their heading
        // instead of flowing into the next group.
        auto* holder = new QWidget;
        auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
        for (const EventsTile& tile : group.tiles)
            flow->addWidget(new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                                  .icon = QString::fromLatin1(tile.icon),
                                                  .onTap = tile.onTap}));
        scaffold->column()->addWidget(holder);
        scaffold->column()->addSpacing(24);
    }
    // Takes up the height left over, which keeps the groups together at the top.
    scaffold->column()->addStretch();
}

} // namespace morvik
