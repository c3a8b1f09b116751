/*
 * Fills the identity cards' start page with two tiles, each leading to its own route. The tiles
 * sit in a flow layout inside the scaffold's column, and their click handlers come from one small
 * factory.
 */
#include "app/features/id_cards/presentation/screens/id_card_dashboard_screen.h"

#include "app/core/presentation/primary_container_tile.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/id_cards/presentation/id_card_paths.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

IdCardDashboardScreen::IdCardDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("idCardDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(16, tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    // goTo makes a click handler rather than navigating itself. The handler copies the location,
    // since the parameter is gone by the time of a click, and reads the router only then.
    const auto goTo = [&container](const QString& location) {
        return [&container, location] { container.read(appRouterProvider)->go(location); };
    };
    flow->addWidget(new PrimaryContainerTile(QStringLiteral("Generate ID Cards"), QStringLiteral("badge"),
                                             goTo(IdCardPaths::generate)));
    flow->addWidget(new PrimaryContainerTile(QStringLiteral("QR Verification"), QStringLiteral("qr_code_scanner"),
                                             goTo(IdCardPaths::verify)));
    scaffold->column()->addWidget(tiles);
    scaffold->column()->addStretch(1);
}

} // namespace morvik
