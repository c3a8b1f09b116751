#include "app/features/facilities/presentation/facilities_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QLabel>

namespace morvik {

FacilitiesDashboardScreen::FacilitiesDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // Each tile with the permission the route gate asks of its location: a tile shows only to those it
    // admits, so that nobody is sent from the hub to "/unauthorized".
    const struct {
        const char* title;
        const char* icon;
        const char* route;
        AppPermission permission;
    } tiles[] = {
        {"Transport Routes", "directions_bus", "/dashboard/facilities/transport", AppPermission::transportView},
        {"Hostel Rooms", "hotel", "/dashboard/facilities/hostel", AppPermission::transportView},
        {"Visitor Log", "badge", "/dashboard/facilities/visitors", AppPermission::visitorsView},
    };
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(sectionHeading(QStringLiteral("Manage Facilities"), 20));
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    for (const auto& tile : tiles) {
        if (!user || !user->hasPermission(tile.permission)) continue;
        flow->addWidget(new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                              .icon = QString::fromLatin1(tile.icon),
                                              .onTap = [&container, route = QString::fromLatin1(tile.route)] {
                                                  container.read(appRouterProvider)->go(route);
                                              }}));
    }
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
}

} // namespace morvik
