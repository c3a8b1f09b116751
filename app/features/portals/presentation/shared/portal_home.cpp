/*
 * Builds a portal's landing page once, in the constructor, and restyles its two labels whenever
 * the active theme changes. The tiles are turned into cards straight from the content passed in,
 * and the content itself is not kept. A tap reads the router from the container at that moment and
 * goes to the tile's route.
 */
#include "app/features/portals/presentation/shared/portal_home.h"

#include "app/core/presentation/dashboard_card.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// Each limit belongs to the wider layout: 899 gives 3 columns, 900 gives 4, and a width under 600,
// zero included, gives 2.
int PortalHome::columnsFor(double width) {
    if (width >= 900) return 4;
    if (width >= 600) return 3;
    return 2;
}

PortalHome::PortalHome(ProviderContainer& container, PortalHomeContent content, QWidget* parent)
    : QWidget(parent), heading_(new QLabel(content.heading)), hint_(new QLabel(content.hint)),
      grid_(new ResponsiveTileGrid(&PortalHome::columnsFor, tileHeight, spacing)) {
    setObjectName(QStringLiteral("portalHome"));
    heading_->setObjectName(QStringLiteral("portalHomeHeading"));
    hint_->setObjectName(QStringLiteral("portalHomeHint"));
    heading_->setWordWrap(true);
    hint_->setWordWrap(true);
    grid_->setObjectName(QStringLiteral("portalHomeGrid"));
    for (const PortalHomeTile& tile : content.tiles) {
        // The tap holds its own copy of the route, since `content` is gone once the constructor
        // returns, but only a reference to the container, which must outlive the cards.
        grid_->addTile(new DashboardCard(
            {.title = tile.title, .icon = tile.icon, .color = tile.color, .onTap = [&container, route = tile.route] {
                 container.read(appRouterProvider)->go(route);
             }}));
    }

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    column->addWidget(heading_);
    column->addSpacing(8);
    column->addWidget(hint_);
    column->addSpacing(24);
    column->addWidget(grid_);
    // Takes up the spare height, so that a page with few tiles keeps them at the top.
    column->addStretch();

    // Styled before they go into the scroll area: a font set on a label inside one is lost when the page
    // is later placed in its window.
    applyTheme();
    // With `this` as the receiver, Qt ends the connection when the page is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &PortalHome::applyTheme);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(makePlainScrollArea(page));
}

void PortalHome::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont headingFont = theme.font(TextRole::headlineLarge);
    headingFont.setWeight(QFont::Bold);
    applyLabelStyle(*heading_, headingFont, theme.textColor);
    applyLabelStyle(*hint_, theme.font(TextRole::bodyMedium), theme.mutedText());
}

} // namespace morvik
