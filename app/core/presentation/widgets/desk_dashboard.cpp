/*
 * Fills a scaffold's column from top to bottom with action tiles, count tiles and shortcut
 * buttons, each group in a wrapping flow. The constructor builds everything once from the options
 * and keeps pointers to the tiles, figures and buttons, in the order of the options. Later
 * `setCount` and `countText` reach a figure by that position. Taps and clicks go through the
 * provider container, which is held by reference and must outlive the dashboard's use.
 */
#include "app/core/presentation/widgets/desk_dashboard.h"

#include "app/core/navigation/feature_navigation.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Adding a widget to the flow makes `holder` its parent, so the caller need only place the holder
// in a layout.
QWidget* deskFlowOf(const std::vector<QWidget*>& widgets) {
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    for (QWidget* widget : widgets)
        flow->addWidget(widget);
    return holder;
}

} // namespace

DeskDashboard::DeskDashboard(ProviderContainer& container, DeskDashboardOptions options, QWidget* parent)
    : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();

    std::vector<QWidget*> tiles;
    for (const DeskActionTile& action : options.actions) {
        // The route is copied into the handler because `options` ends with the constructor. The
        // router is read from the container at each tap, not when the tile is built.
        auto* tile = new HubDashboardCard(
            {.title = action.label,
             .icon = action.icon,
             .onTap = [&container, route = action.route] { container.read(appRouterProvider)->go(route); },
             .width = HubDashboardCard::wideTileWidth});
        actionTiles_.push_back(tile);
        tiles.push_back(tile);
    }
    column->addWidget(deskFlowOf(tiles));
    column->addSpacing(24);

    column->addWidget(sectionHeading(options.overviewHeading, 18));
    std::vector<QWidget*> countTiles;
    for (const QString& title : options.countTitles) {
        auto* body = new QWidget;
        auto* stack = new QVBoxLayout(body);
        stack->setContentsMargins(0, 0, 0, 0);
        // Shows "0" until `setCount` is called, so a dashboard whose lists are still loading has a
        // figure in every tile.
        QLabel* figure = figureLabel(QStringLiteral("0"), ActiveTheme::data().colors.primary, 28);
        // The figures keep the order of `countTitles`: with two titles, `setCount(1, 42)` writes
        // "42" above the second.
        counts_.push_back(figure);
        stack->addWidget(figure);
        stack->addWidget(mutedCaption(title));
        auto* card = new MorvikCard(body);
        card->setMinimumWidth(HubDashboardCard::wideTileWidth);
        countTiles.push_back(card);
    }
    column->addWidget(deskFlowOf(countTiles));
    column->addSpacing(24);

    column->addWidget(sectionHeading(options.shortcutsHeading, 18));
    std::vector<QWidget*> buttons;
    for (const QString& label : options.shortcutLabels) {
        // "&" would mark a mnemonic; the label itself is the button's accessible name.
        auto* button = new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setAccessibleName(label);
        // The handler keeps the unescaped label, since navigation resolves by it: "A & B" is drawn
        // from "A && B" but looked up as "A & B".
        connect(button, &QPushButton::clicked, this,
                [this, &container, label] { FeatureNavigation::go(container, label, *this); });
        shortcuts_.push_back(button);
        buttons.push_back(button);
    }
    column->addWidget(deskFlowOf(buttons));
    column->addStretch();
}

// `at` throws `std::out_of_range` when `tile` is not below the number of count titles.
void DeskDashboard::setCount(std::size_t tile, qsizetype count) {
    counts_.at(tile)->setText(QString::number(count));
}

QString DeskDashboard::countText(std::size_t tile) const {
    return counts_.at(tile)->text();
}

} // namespace morvik
