#include "app/core/presentation/registers/register_dashboard_screen.h"

#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

RegisterDashboardScreen::RegisterDashboardScreen(ProviderContainer& container, const PersonnelRegister& table,
                                                 QWidget* parent)
    : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
    const std::pair<HubDashboardCardOptions, QString> tiles[] = {
        {{.title = table.texts.activeTile, .icon = QStringLiteral("badge")}, table.listPath()},
        {{.title = table.texts.addTile, .icon = QStringLiteral("person_add")}, table.createPath()},
        {{.title = table.texts.archivedTile, .icon = QStringLiteral("archive")}, table.archivedPath()},
    };
    for (const auto& [tile, path] : tiles) {
        HubDashboardCardOptions options = tile;
        options.onTap = [&container, route = path] { container.read(appRouterProvider)->go(route); };
        flow->addWidget(new HubDashboardCard(std::move(options)));
    }
}

} // namespace morvik
