/*
 * Shows the HR start page: a row of key figures above a set of navigation tiles. The tiles are
 * built once in the constructor from destinations(), leaving out pages the signed-in user may not
 * open. The figures follow hrAnalyticsProvider, and each state it delivers replaces the content of
 * the figures_ slot with a progress bar, a message or a new grid of cards. Clicking a tile hands
 * its route to the app router.
 */
#include "app/features/hr/presentation/hr_dashboard_screen.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/hr/presentation/hr_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int hrHubIconSize = 32;

// A navigation tile's face: the icon above the label.
QWidget* hrHubTileFace(const HrDashboardScreen::Destination& destination) {
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(destination.label);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Equal stretches above and below keep the icon and label vertically centred in the tile.
    column->addStretch();
    column->addWidget(icon);
    column->addWidget(label);
    column->addStretch();
    // Holds everything that depends on the theme, so the same code serves the first display and
    // later changes. The icon name is copied because the closure outlives this call.
    const auto applyTheme = [face, icon, label, name = destination.icon] {
        const AppThemeData& theme = ActiveTheme::data();
        // Drawn for the screen's pixel ratio so the icon stays sharp on high-density displays.
        icon->setPixmap(MaterialIcons::pixmap(name, hrHubIconSize, theme.colors.primary, face->devicePixelRatioF()));
        QFont font = theme.font(TextRole::bodyMedium);
        font.setWeight(QFont::Bold);
        applyLabelStyle(*label, font, theme.colors.onSurface);
    };
    applyTheme();
    // Using the face as context ends the connection when it is destroyed; the icon and label are
    // its children, so the closure never runs on deleted widgets.
    QObject::connect(&ActiveTheme::instance(), &ActiveTheme::changed, face, applyTheme);
    return face;
}

// Plain digits without group separators: 1250 becomes "1250" in any locale.
QString hrHubCount(qint64 count) {
    return QString::number(count);
}

} // namespace

// The order here is the order of the tiles, and the last value marks a highlighted one. The list
// is built on the first call and then shared. A new page needs just an entry here, as the
// constructor puts each route to the gate by itself; Visitors, for one, lies outside the HR
// routes.
const std::vector<HrDashboardScreen::Destination>& HrDashboardScreen::destinations() {
    static const std::vector<Destination> all{
        {QStringLiteral("Employees"), QStringLiteral("/dashboard/hr/employees"), QStringLiteral("people"), true},
        {QStringLiteral("Masters"), QStringLiteral("/dashboard/hr/masters"), QStringLiteral("account_tree"), false},
        {QStringLiteral("Leave"), QStringLiteral("/dashboard/hr/leave"), QStringLiteral("beach_access"), false},
        {QStringLiteral("Payroll"), QStringLiteral("/dashboard/hr/payroll"), QStringLiteral("payments"), true},
        {QStringLiteral("Performance"), QStringLiteral("/dashboard/hr/performance"), QStringLiteral("star"), false},
        {QStringLiteral("Admission CRM"), QStringLiteral("/dashboard/hr/crm"), QStringLiteral("campaign"), false},
        {QStringLiteral("Documents"), QStringLiteral("/dashboard/hr/documents"), QStringLiteral("folder_shared"),
         false},
        {QStringLiteral("Reports"), QStringLiteral("/dashboard/hr/reports"), QStringLiteral("analytics"), false},
        {QStringLiteral("Visitors"), QStringLiteral("/dashboard/facilities/visitors"), QStringLiteral("badge"), false},
    };
    return all;
}

// Checked from the widest down, with the limits included: 1000 gives 4 columns, 999 gives 2 and
// 599 gives 1. Three is left out, so the four cards fill their rows evenly as 1 x 4, 2 x 2 or 4 x
// 1.
int HrDashboardScreen::figureColumnsFor(double width) {
    if (width >= 1000) return 4;
    if (width >= 600) return 2;
    return 1;
}

HrDashboardScreen::HrDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), figures_(new ContentSlot) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(figures_);
    column->addSpacing(24);
    column->addWidget(sectionHeading(QStringLiteral("HR Operations"), 18));
    column->addSpacing(12);

    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(navigationSpacing, tiles);
    // A tile shows only to those the route gate lets into its page.
    for (const Destination& destination : destinations()) {
        // Asked while the page is being built, so a later change of rights does not add or remove
        // tiles on an open page.
        if (!signedInUserMayOpen(container, destination.route)) continue;
        // The tap handler copies the route but refers to the container, which must outlive the
        // tile.
        auto* tile = new MorvikCard(
            hrHubTileFace(destination),
            {.padding = QMargins(8, 8, 8, 8),
             .onTap = [&container, route = destination.route] { container.read(appRouterProvider)->go(route); },
             .highlighted = destination.highlighted});
        tile->setFixedSize(navigationTileWidth, navigationTileHeight);
        tile->setObjectName(QStringLiteral("hrHubTile"));
        flow->addWidget(tile);
        // Kept in display order, with the refused destinations missing, so positions here need not
        // match those in destinations().
        tiles_.push_back(tile);
    }
    column->addWidget(tiles);
    column->addStretch();

    // Covers the three states of the provider in turn: loading, failed and loaded. Each sets the
    // whole content of the slot, so no earlier state stays visible beside a new one.
    const auto show = [this](const AsyncValue<HrFigures>& figures) {
        figures.when([this] { figures_->setContent(thinProgressBar()); },
                     [this](const Failure& failure) { figures_->setContent(centredMessage(failureText(failure))); },
                     [this](const HrFigures& read) { showFigures(read); });
    };
    scope_.watch(hrAnalyticsProvider, show);
    // Shows the present state at once; the watch above takes care of later ones.
    show(container.read(hrAnalyticsProvider));
}

// Null while the slot holds the progress bar or a failure message, as the cast succeeds only for a
// grid. Callers must check for that.
ResponsiveTileGrid* HrDashboardScreen::figuresGrid() const {
    return qobject_cast<ResponsiveTileGrid*>(figures_->content());
}

// Makes a new grid for each delivery instead of updating the old cards, so the entrance animation
// settings apply anew on every change of the figures.
void HrDashboardScreen::showFigures(const HrFigures& figures) {
    auto* grid = new ResponsiveTileGrid(&HrDashboardScreen::figureColumnsFor, figureTileHeight, figureSpacing);
    // The order sets both the place in the grid and the turn in the entrance. The conversion rate
    // is rounded to one decimal, so 33.333 reads "33.3%".
    const KpiCardOptions cards[] = {
        {.title = QStringLiteral("Employees"),
         .value = hrHubCount(figures.employees),
         .icon = QStringLiteral("badge"),
         .subtitle = hrHubCount(figures.activeEmployees) + QStringLiteral(" active"),
         .highlighted = true},
        {.title = QStringLiteral("Pending Leaves"),
         .value = hrHubCount(figures.pendingLeaves),
         .icon = QStringLiteral("event_busy")},
        {.title = QStringLiteral("CRM Leads"),
         .value = hrHubCount(figures.leads),
         .icon = QStringLiteral("handshake"),
         .subtitle = hrHubCount(figures.convertedLeads) + QStringLiteral(" converted")},
        {.title = QStringLiteral("Conversion"),
         .value = QString::number(figures.conversionRate(), 'f', 1) + QStringLiteral("%"),
         .icon = QStringLiteral("trending_up")},
    };
    // Delays grow by one step per card: 0, then one, two and three times entranceStepMs.
    int delay = 0;
    // Takes a copy because the array is const, while the delay has to be set and the options are
    // then moved into the card.
    for (KpiCardOptions options : cards) {
        options.entranceDelayMs = delay;
        delay += entranceStepMs;
        grid->addTile(new KpiCard(std::move(options)));
    }
    figures_->setContent(grid);
}

} // namespace morvik
