/*
 * Shows the student section's entry tiles and rebuilds them whenever the signed-in user changes.
 * The constructor lays out an empty holder, and showTiles fills it from a fixed table in which
 * permissions decide what is shown. Tapping a tile sends the router to its route.
 */
#include "app/features/students/presentation/screens/student_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/students/presentation/student_paths.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

// `holder_` is declared before `flow_` and so is set first, which the layout needs as it is built
// on that widget.
StudentDashboardScreen::StudentDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), holder_(new QWidget),
      flow_(new FlowLayout(HubDashboardCard::spacing, holder_)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(holder_);
    scaffold->column()->addStretch();
    scope_.watch(signedInUserProvider, [this](const std::optional<AppUser>& user) { showTiles(user); });
    // Fills in the tiles for the present user; the watch above handles later changes.
    showTiles(container_.read(signedInUserProvider));
}

void StudentDashboardScreen::showTiles(const std::optional<AppUser>& user) {
    // Signed out, this is false for any permission, leaving only "Active Students".
    const auto has = [&user](AppPermission permission) { return user && user->hasPermission(permission); };
    const bool manage = has(AppPermission::studentManage);
    struct Tile {
        const char* title;
        const char* icon;
        QString route;
        bool shown;
    };
    const Tile tiles[] = {
        {"Active Students", "group", StudentPaths::list, true},
        {"Add Student", "person_add", StudentPaths::create, manage},
        {"Lifecycle", "timeline", StudentPaths::lifecycle, manage},
        {"Archived Students", "archive", StudentPaths::archived, manage},
        // The receptionist records enquiries in the admissions register, which their role may open.
        {"Admission Enquiry", "contact_page", StudentPaths::admissions, has(AppPermission::staffView) && !manage},
    };
    // takeAt() hands over the layout item but not its widget, so both are disposed of. The widget
    // goes through deleteLater() because a tile may still be handling the tap that led here.
    while (QLayoutItem* item = flow_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const Tile& tile : tiles) {
        if (!tile.shown) continue;
        // Copied for the closure, since `tiles` is gone when this function returns.
        const QString route = tile.route;
        flow_->addWidget(new HubDashboardCard(
            {.title = QString::fromLatin1(tile.title), .icon = QString::fromLatin1(tile.icon), .onTap = [this, route] {
                 container_.read(appRouterProvider)->go(route);
             }}));
    }
}

} // namespace morvik
