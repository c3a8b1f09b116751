/*
 * Shows the inventory's home from one list of items: two counters, a grid of navigation tiles and
 * the low-stock alerts. The constructor builds the fixed widgets once, then render fills in what
 * depends on the items. It runs at the end of construction, on each reported change of
 * inventoryItemsProvider and on each theme change, and picks a loading, failed or loaded form. The
 * low items it finds are kept in lowItems_, from which the alert rows are built on request, so
 * that list and the row count must agree.
 */
#include "app/features/inventory/presentation/inventory_dashboard_screen.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/inventory/presentation/inventory_figures.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_paths.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace morvik {

namespace {

// The location is a reference, so the path it names must outlive the table.
struct InventoryDashboardTile {
    const char* label;
    const char* icon;
    const QString& location;
};

// The order here is the order in which the tiles enter the grid. The size is part of the type, and
// a row left out would leave a reference unbound, so adding or removing a tile means changing the
// 15 as well or the code does not compile.
const std::array<InventoryDashboardTile, 15> inventoryDashboardTiles{{
    {"Item Master", "inventory_2", InventoryPaths::items},
    {"Categories", "category", InventoryPaths::categories},
    {"Units", "straighten", InventoryPaths::units},
    {"Warehouses", "warehouse", InventoryPaths::warehouses},
    {"Vendors", "store", InventoryPaths::vendors},
    {"Stock Entry", "add_box", InventoryPaths::stockEntry},
    {"Goods Receive", "input", InventoryPaths::goodsReceive},
    {"Purchase Entries", "shopping_cart", InventoryPaths::purchases},
    {"Stock Transfer", "transform", InventoryPaths::stockTransfer},
    {"Stock Adjustment", "tune", InventoryPaths::stockAdjustment},
    {"Asset & Workflow Engine", "precision_manufacturing", InventoryPaths::workflow},
    {"Issue Stock", "output", InventoryPaths::issueStock},
    {"Low Stock", "warning", InventoryPaths::lowStock},
    {"Transactions", "swap_horiz", InventoryPaths::transactions},
    {"Reports", "bar_chart", InventoryPaths::reports},
}};

// A counter card: its caption over the figure, with a progress ring in the figure's place while loading.
MorvikCard* inventoryCounterCard(const QString& caption, const QString& name, QLabel*& figure, QWidget*& busy) {
    // The figure and the ring are handed back through the reference parameters because render
    // later switches between them. Both sit in the same column, and exactly one of them is visible
    // after a render.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new QLabel(caption));
    figure = new QLabel;
    figure->setObjectName(name);
    QFont large = figure->font();
    large.setPixelSize(26);
    large.setBold(true);
    figure->setFont(large);
    column->addWidget(figure);
    busy = progressRing();
    column->addWidget(busy, 0, Qt::AlignLeft);
    return new MorvikCard(body);
}

} // namespace

// Both limits are exclusive: a width of 901 gives 4 columns, 900 gives 2, 501 gives 2 and 500
// gives 1.
int InventoryDashboardScreen::tileColumnsFor(double width) {
    if (width > 900) return 4;
    return width > 500 ? 2 : 1;
}

// Width over height, chosen by the whole grid's width and not the tile's; it changes at the same
// 500 at which the columns go from one to two.
double InventoryDashboardScreen::tileRatioFor(double width) {
    return width > 500 ? 2.5 : 4;
}

InventoryDashboardScreen::InventoryDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("inventoryDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);

    auto* counters = new QHBoxLayout;
    counters->setSpacing(16);
    counters->addWidget(inventoryCounterCard(QStringLiteral("Total Items"), QStringLiteral("inventoryTotalItems"),
                                             totalItems_, totalBusy_),
                        1);
    counters->addWidget(
        inventoryCounterCard(QStringLiteral("Low Stock"), QStringLiteral("inventoryLowStock"), lowStock_, lowBusy_), 1);
    column->addLayout(counters);

    // The grid asks for a height, so the tile's width is divided by the ratio and the fraction
    // dropped. A tile 240 wide in a grid 1000 wide is 240 / 2.5 = 96 high; one 400 wide in a grid
    // 400 wide is 400 / 4 = 100 high.
    tiles_ = new ResponsiveTileGrid(
        tileColumnsFor,
        [](double gridWidth, double tileWidth) { return static_cast<int>(tileWidth / tileRatioFor(gridWidth)); },
        tileSpacing);
    tiles_->setObjectName(QStringLiteral("inventoryDashboardTiles"));
    const AppThemeData& theme = ActiveTheme::data();
    for (const InventoryDashboardTile& tile : inventoryDashboardTiles) {
        // "&" would mark a shortcut letter: "&&" shows it.
        auto* button = new QPushButton(QString::fromUtf8(tile.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setObjectName(QStringLiteral("inventoryDashboardTile"));
        // The button's usual side padding would cut the longest label in a tile a quarter of 1000 wide.
        button->setStyleSheet(QStringLiteral("padding-left: 8px; padding-right: 8px;"));
        button->setIcon(
            MaterialIcons::icon(QString::fromLatin1(tile.icon), 22, theme.colors.primary, theme.mutedText()));
        button->setIconSize(QSize(22, 22));
        // The path is copied into the callback, so a click does not depend on the loop's
        // reference, which is gone by then.
        connect(button, &QPushButton::clicked, this,
                [this, location = tile.location] { container_.read(appRouterProvider)->go(location); });
        tiles_->addTile(button);
    }
    column->addWidget(tiles_);

    // The vertical policy keeps the slot from growing past its content's preferred height; the
    // stretch added after it takes the free space.
    alerts_ = new ContentSlot;
    alerts_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    alerts_->setObjectName(QStringLiteral("inventoryDashboardAlerts"));
    column->addWidget(alerts_);
    column->addStretch();

    addItem_ = new QPushButton(QStringLiteral("Add Item"));
    addItem_->setObjectName(QStringLiteral("inventoryDashboardAddItem"));
    addItem_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, theme.colors.onPrimary, theme.mutedText()));
    connect(addItem_, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->go(InventoryPaths::newItem); });
    scaffold->addFloatingButton(addItem_);

    // The state passed in is ignored because render reads the provider itself, which lets the
    // theme signal and the constructor call it too.
    scope_.watch(inventoryItemsProvider, [this](const AsyncValue<std::vector<InventoryItem>>&) { render(); });
    // Colours are written into style sheets as plain text and do not follow the theme, so the
    // figure and the alerts have to be made again when it changes.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &InventoryDashboardScreen::render);
    // Loaded with the items so that the screens it leads to find the movements read.
    scope_.watch(inventoryTransactionsProvider, [](const AsyncValue<std::vector<InventoryTransaction>>&) {});
    // Must come after the counters and the alerts slot are created, since render uses them through
    // their pointers.
    render();
}

// The constructor puts only push buttons into the grid, which is what the cast relies on.
std::vector<QPushButton*> InventoryDashboardScreen::tileButtons() const {
    std::vector<QPushButton*> buttons;
    for (QWidget* tile : tiles_->tiles())
        buttons.push_back(qobject_cast<QPushButton*>(tile));
    return buttons;
}

// Brings the counters and the alerts in line with the current state of the items. The alerts'
// content is built anew on each call, so no pointer into it may be kept across calls.
void InventoryDashboardScreen::render() {
    const AsyncValue<std::vector<InventoryItem>> items = container_.read(inventoryItemsProvider);
    // Reset before any early return: while loading, after a failure or with no low item, the list
    // pointer is null and the low items are empty, and nothing from an earlier state is handed
    // out.
    alertList_ = nullptr;
    lowItems_.clear();
    const bool loading = items.isLoading();
    totalBusy_->setVisible(loading);
    lowBusy_->setVisible(loading);
    totalItems_->setVisible(!loading);
    lowStock_->setVisible(!loading);
    lowStock_->setStyleSheet(QStringLiteral("color: %1;").arg(ActiveTheme::data().colors.error.name()));
    // Tested before the error, so a state that is loading again shows the ring whatever else it
    // holds.
    if (loading) {
        alerts_->setContent(centredBusyIndicator());
        return;
    }
    if (items.hasError()) {
        totalItems_->setText(QStringLiteral("Error"));
        lowStock_->setText(QStringLiteral("Error"));
        auto* failed = new QWidget;
        auto* failedColumn = new QVBoxLayout(failed);
        failedColumn->addWidget(centredMessage(QStringLiteral("Failed to load inventory: ") + items.failure().message));
        auto* retry = new QPushButton(QStringLiteral("Retry"));
        retry->setObjectName(QStringLiteral("inventoryDashboardRetry"));
        // Only invalidates the provider; the new state comes back to render through the watch.
        connect(retry, &QPushButton::clicked, this, [this] { container_.invalidate(inventoryItemsProvider); });
        failedColumn->addWidget(retry, 0, Qt::AlignHCenter);
        alerts_->setContent(failed);
        return;
    }
    const std::vector<InventoryItem>& all = items.value();
    // Set before the card is built, because the card takes its row count from this member. It
    // holds copies, so the rows stay valid after the local state is gone.
    lowItems_ = shownLowItems(all);
    totalItems_->setText(QString::number(all.size()));
    lowStock_->setText(QString::number(lowItems_.size()));
    // With stock and minimum of 3/5, 5/5 and 9/5 the counters show 3 and 2, and the card has two
    // rows. With no low item the slot is emptied.
    alerts_->setContent(lowItems_.empty() ? nullptr : buildAlertsCard());
}

// Needs lowItems_ filled already. It also sets alertList_, which render cleared, so the pointer
// refers to the list in the newest card.
QWidget* InventoryDashboardScreen::buildAlertsCard() {
    const AppThemeData& theme = ActiveTheme::data();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(iconLabel(QStringLiteral("warning"), 22, theme.colors.error));
    QLabel* title = sectionHeading(QStringLiteral("Low Stock Alerts"));
    applyLabelStyle(*title, title->font(), theme.colors.error);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    // Rows are made by the callback from their index, not all up front here; it reads lowItems_ at
    // that time, not a copy taken now.
    alertList_ = new LazyRowList(
        alertRowHeight, [this](int row) { return buildAlertRow(row); }, alertRowsShown);
    alertList_->setObjectName(QStringLiteral("inventoryDashboardAlertList"));
    alertList_->setRowCount(static_cast<int>(lowItems_.size()));
    column->addWidget(alertList_);
    auto* card = new MorvikCard(body);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return card;
}

QWidget* InventoryDashboardScreen::buildAlertRow(int row) const {
    // A row outside the list throws instead of reading past its end.
    const InventoryItem& item = lowItems_.at(static_cast<std::size_t>(row));
    // Gives "3 / 5 pcs" for a stock of 3, a minimum of 5 and the unit "pcs". The unit is typed by
    // users and is appended after the substitution, so a "%1" in it stays as text.
    auto* stock = new QLabel(QStringLiteral("%1 / %2 ").arg(item.currentStock).arg(item.minStock) + item.unit);
    stock->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(ActiveTheme::data().colors.error.name()));
    return new ListTile(
        {.title = item.name, .subtitle = QStringLiteral("Code: ") + item.code, .trailing = stock, .dense = true});
}

} // namespace morvik
