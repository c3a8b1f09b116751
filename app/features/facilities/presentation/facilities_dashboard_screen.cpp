/*
 * Builds the facilities hub: a heading over a flow of tiles, each leading to one list. The
 * constructor walks a fixed table of title, icon and route, asks the route gate about each route
 * for the signed-in user and adds a card only when it may be opened. Tapping a card sends the
 * app's router to that route.
 */
#include "app/features/facilities/presentation/facilities_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"

#include <QtWidgets/QLabel>

namespace morvik {

FacilitiesDashboardScreen::FacilitiesDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // A tile shows only to those the route gate lets into its list, so that nobody is sent from the hub
    // to "/unauthorized".
    const struct {
        const char* title;
        const char* icon;
        const char* route;
    } tiles[] = {
        {"Transport Routes", "directions_bus", "/dashboard/facilities/transport"},
        {"Hostel Rooms", "hotel", "/dashboard/facilities/hostel"},
        {"Visitor Log", "badge", "/dashboard/facilities/visitors"},
    };
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(sectionHeading(QStringLiteral("Manage Facilities"), 20));
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    for (const auto& tile : tiles) {
        const QString route = QString::fromLatin1(tile.route);
        // Asked once, while the screen is built; a skipped tile leaves no gap, since the flow
        // never receives it.
        if (!signedInUserMayOpen(container, route)) continue;
        // The tap handler runs after this constructor has returned, so it holds its own copy of
        // route; container is held by reference and must outlive the card.
        flow->addWidget(
            new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                  .icon = QString::fromLatin1(tile.icon),
                                  .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }}));
    }
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
}

} // namespace morvik
