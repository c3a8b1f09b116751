#include "app/features/parents/presentation/screens/parent_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/parents/presentation/parent_paths.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

ParentDashboardScreen::ParentDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("parentDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
    struct Tile {
        const char* title;
        const char* icon;
        QString route;
    };
    const Tile tiles[] = {
        {"Active Parents", "family_restroom", ParentPaths::list},
        {"Add Parent", "group_add", ParentPaths::create},
        {"Archived Parents", "archive", ParentPaths::archived},
    };
    for (const Tile& tile : tiles) {
        const QString route = tile.route;
        flow->addWidget(
            new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                  .icon = QString::fromLatin1(tile.icon),
                                  .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }}));
    }
}

} // namespace morvik
