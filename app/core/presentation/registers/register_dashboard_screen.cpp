/*
 * Builds a register's entry page once, in the constructor: a wrapping row of cards in the
 * scaffold's column, with a stretch below that keeps the row at the top. The gate is asked for a
 * tile only then, so a tile it refuses gets no card.
 */
#include "app/core/presentation/registers/register_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

RegisterDashboardScreen::RegisterDashboardScreen(ProviderContainer& container,
                                                 const std::vector<RegisterHubTile>& tiles, QWidget* parent)
    : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
    for (const RegisterHubTile& tile : tiles) {
        if (!signedInUserMayOpen(container, tile.location)) continue;
        // The tap outlives this constructor: the location is copied, while the container is held
        // by reference and must outlive the card.
        flow->addWidget(new HubDashboardCard(
            {.title = tile.title, .icon = tile.icon, .onTap = [&container, location = tile.location] {
                 container.read(appRouterProvider)->go(location);
             }}));
    }
}

} // namespace morvik
