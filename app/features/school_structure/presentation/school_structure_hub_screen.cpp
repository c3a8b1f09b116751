/*
 * Lays out the entry tiles for the structure registers in a wrapping flow above a stretch. Each
 * visible tile becomes a dashboard card that sends the app router to its register's path.
 */
#include "app/features/school_structure/presentation/school_structure_hub_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_paths.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

SchoolStructureHubScreen::SchoolStructureHubScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    struct Tile {
        const char* title;
        const char* icon;
        QString route;
        bool shown = true;
    };
    // School rows change the platform's tenant list: the route lets only its operator in.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // False when nobody is signed in. It is worked out once, while the screen is built, and hides
    // only the Schools tile; the other four rely on the default of `shown`.
    const bool platformOperator = user && user->hasPermission(AppPermission::platformManage);
    const Tile tiles[] = {{"Schools", "business", StructurePaths::schools, platformOperator},
                          {"Academic Years", "date_range", StructurePaths::academicYears},
                          {"Classes", "class", StructurePaths::classes},
                          {"Sections", "meeting_room", StructurePaths::sections},
                          {"Subjects", "book", StructurePaths::subjects}};

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    for (const Tile& tile : tiles) {
        if (!tile.shown) continue;
        // The card's handler runs after this constructor has returned and the tile array is gone,
        // so it holds its own copy of the route. The container is held by reference and must
        // outlive the cards.
        const QString route = tile.route;
        flow->addWidget(
            new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                  .icon = QString::fromLatin1(tile.icon),
                                  .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }}));
    }
    scaffold->column()->addWidget(holder);
    scaffold->column()->addStretch();
}

} // namespace morvik
