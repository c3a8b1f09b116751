/*
 * Drives the inventory dashboard, low-stock and reports screens over stored items and movements,
 * and checks their figures, rows and buttons. A test stores its records first, opens a route with
 * reopen, moves on with go, and asks env_ for the page now on show. Since the screens draw on the
 * same stored items, one set of records can be checked across several of them. Two tests depend on
 * timing: one sets up a failed read before the page opens, the other looks at the dashboard while
 * its list is still loading.
 */
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/features/inventory/presentation/inventory_dashboard_screen.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_stock_entry_screen.h"
#include "app/features/inventory/presentation/inventory_stock_views.h"

#include "inventory_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <tuple>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::inventoryScreensItem;
using testing::inventoryScreensMovement;

// GoogleTest builds a new fixture for each test, so records stored in env_ do not carry over. The
// leading :: is needed because plain testing means morvik::testing inside this namespace.
class InventoryDashboardScreensTest : public ::testing::Test {
protected:
    testing::InventoryScreens env_;
};

// Chalk at 0 of 0 and the inactive Dusters at 2 of 5 count as low; Paper at 9 of 5 does not. The
// screens thus include inactive items, unlike InventoryEngine::isLowStock, which its own tests
// expect to leave them out.
TEST_F(InventoryDashboardScreensTest, AnEmptyAndAnInactiveItemAtOrBelowTheirMinimumAreLowOnAllThreeScreens) {
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 0, 0));
    InventoryItem inactive = inventoryScreensItem(QStringLiteral("i-2"), QStringLiteral("Dusters"), 2, 5);
    inactive.status = QStringLiteral("Inactive");
    env_.storeItem(inactive);
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-3"), QStringLiteral("Paper"), 9, 5));

    env_.reopen(QStringLiteral("/dashboard/inventory"));
    auto* dashboard = env_.page<InventoryDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->totalItemsFigure()->text(), QStringLiteral("3"));
    EXPECT_EQ(dashboard->lowStockFigure()->text(), QStringLiteral("2"));
    ASSERT_NE(dashboard->alertList(), nullptr);
    // Stops the test here if the size is wrong, since the next lines index into the list.
    ASSERT_EQ(dashboard->lowItems().size(), 2U);
    EXPECT_EQ(dashboard->lowItems()[1].name, QStringLiteral("Dusters"));
    // Row 1 stands for lowItems()[1], the Dusters, so its labels must carry that item's code and
    // its stock over its minimum.
    QWidget* alert = dashboard->alertList()->rowWidget(1);
    ASSERT_NE(alert, nullptr);
    QStringList texts;
    for (const QLabel* label : alert->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Code: C-i-2"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("2 / 5 Boxes"))) << texts.join('|').toStdString();

    env_.go(QStringLiteral("/dashboard/inventory/low-stock"));
    auto* low = env_.page<InventoryLowStockScreen>();
    ASSERT_NE(low, nullptr);
    ASSERT_EQ(low->lowItems().size(), 2U);
    EXPECT_EQ(low->lowItems()[0].name, QStringLiteral("Chalk"));

    env_.go(QStringLiteral("/dashboard/inventory/reports"));
    auto* reports = env_.page<InventoryReportsScreen>();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->figure(QStringLiteral("Low stock")), QStringLiteral("2"));
    EXPECT_EQ(reports->figure(QStringLiteral("SKUs")), QStringLiteral("3"));
}

TEST_F(InventoryDashboardScreensTest, WithNoLowItemsThereIsNoAlertsCardAndTheLowStockScreenSaysSo) {
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 9, 5));
    env_.reopen(QStringLiteral("/dashboard/inventory"));
    ASSERT_NE(env_.page<InventoryDashboardScreen>(), nullptr);
    // The slot itself stays on the page with nothing in it, so the check is on its content.
    EXPECT_EQ(env_.page<InventoryDashboardScreen>()->alertsSlot()->content(), nullptr);
    env_.go(QStringLiteral("/dashboard/inventory/low-stock"));
    ASSERT_NE(env_.page<InventoryLowStockScreen>(), nullptr);
    const auto* empty = env_.page<InventoryLowStockScreen>()->body()->content()->findChild<QLabel*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No low-stock items. Inventory is healthy."));
}

// Three items of 2 units at 10.25 make 61.5, shown as 62. Rounding each item's 20.5 up first would
// give 63, so the sum is rounded once. Of the four movements only "IN" counts as stock in: "in"
// differs by case, and "ISSUE" is not counted as stock out. All four still count in the total.
TEST_F(InventoryDashboardScreensTest, StockValueRoundsHalvesUpAndMovementsCountByExactType) {
    for (const char* id : {"i-1", "i-2", "i-3"}) {
        InventoryItem item = inventoryScreensItem(QString::fromLatin1(id), QStringLiteral("Chalk"), 2, 0);
        item.purchasePrice = 10.25;
        env_.storeItem(item);
    }
    int next = 0;
    for (const char* type : {"IN", "in", "ISSUE", "RETURN"})
        env_.storeMovement(inventoryScreensMovement(QStringLiteral("m-%1").arg(++next), QString::fromLatin1(type)));
    env_.reopen(QStringLiteral("/dashboard/inventory/reports"));
    auto* reports = env_.page<InventoryReportsScreen>();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->figure(QStringLiteral("Stock value")), QStringLiteral("\u20B962"));
    EXPECT_EQ(reports->figure(QStringLiteral("Total units")), QStringLiteral("6"));
    const QStringList counts{reports->figure(QStringLiteral("Stock IN transactions")),
                             reports->figure(QStringLiteral("Stock OUT transactions")),
                             reports->figure(QStringLiteral("Returns")),
                             reports->figure(QStringLiteral("Total movements"))};
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(counts, (QStringList{"1", "0", "1", "4"}));
}

TEST_F(InventoryDashboardScreensTest, TilesTakeFourColumnsOverNineHundredTwoOverFiveHundredElseOne) {
    env_.reopen(QStringLiteral("/dashboard/inventory"));
    auto* dashboard = env_.page<InventoryDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_EQ(dashboard->tileButtons().size(), 15U);
    EXPECT_EQ(dashboard->tileButtons().front()->text(), QStringLiteral("Item Master"));
    EXPECT_EQ(dashboard->tileButtons().back()->text(), QStringLiteral("Reports"));
    ResponsiveTileGrid* grid = dashboard->tileGrid();
    // The widths sit on both sides of each limit: 500 still gives one column and 501 two, 900
    // still two and 901 four. A tile is four times as wide as high in one column and two and a
    // half times otherwise.
    for (const auto& [width, columns, ratio] :
         {std::tuple{400, 1, 4.0}, std::tuple{500, 1, 4.0}, std::tuple{501, 2, 2.5}, std::tuple{800, 2, 2.5},
          std::tuple{900, 2, 2.5}, std::tuple{901, 4, 2.5}, std::tuple{1000, 4, 2.5}}) {
        // The grid is resized directly, with the height it asks for at that width, because the
        // tile's proportions are checked next.
        grid->resize(width, grid->heightForWidth(width));
        EXPECT_EQ(grid->columnCount(), columns) << width;
        const QWidget* tile = grid->tiles().front();
        // Tile sizes are whole pixels, so the ratio is compared with a small tolerance.
        EXPECT_NEAR(tile->width() / static_cast<double>(tile->height()), ratio, 0.05) << width;
    }
}

TEST_F(InventoryDashboardScreensTest, AFailedItemListShowsErrorAndRetryReadsItAgain) {
    // Must come before reopen so that the page's own read of the items fails. It covers one
    // operation, which leaves the retry free to succeed.
    env_.ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("Store offline"));
    env_.reopen(QStringLiteral("/dashboard/inventory"));
    auto* dashboard = env_.page<InventoryDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->totalItemsFigure()->text(), QStringLiteral("Error"));
    // The retry button is looked for in the alerts slot, the place that otherwise holds the list
    // of low items.
    auto* retry = dashboard->alertsSlot()->findChild<QPushButton*>(QStringLiteral("inventoryDashboardRetry"));
    ASSERT_NE(retry, nullptr);
    // Stored after the failure and before the click, so a figure of 1 shows that retry read the
    // list anew.
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 1, 5));
    retry->click();
    drainEvents();
    EXPECT_EQ(dashboard->totalItemsFigure()->text(), QStringLiteral("1"));
    EXPECT_EQ(dashboard->lowStockFigure()->text(), QStringLiteral("1"));
}

TEST_F(InventoryDashboardScreensTest, RestockAndStockEntryOpenTheStockEntryForm) {
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 1, 5));
    env_.reopen(QStringLiteral("/dashboard/inventory/low-stock"));
    auto* low = env_.page<InventoryLowStockScreen>();
    ASSERT_NE(low, nullptr);
    ASSERT_NE(low->list(), nullptr);
    // Chalk at 1 of 5 is the only low item, so row 0 is its row.
    auto* restock = low->list()->rowWidget(0)->findChild<QPushButton*>(QStringLiteral("inventoryRestock"));
    ASSERT_NE(restock, nullptr);
    restock->click();
    drainEvents();
    EXPECT_NE(env_.page<InventoryStockEntryScreen>(), nullptr);
    env_.go(QStringLiteral("/dashboard/inventory/low-stock"));
    // The page is asked for again, since the pointer taken earlier belongs to the visit before the
    // restock.
    env_.page<InventoryLowStockScreen>()->stockEntryButton()->click();
    drainEvents();
    EXPECT_EQ(env_.location(), QStringLiteral("/dashboard/inventory/stock-entry"));
}

TEST_F(InventoryDashboardScreensTest, EveryLowItemOfFiveThousandIsAnAlertRowBuiltOnlyInView) {
    // Each item has 1 in stock against a minimum of 5, so all 5000 are low. The index is padded to
    // four digits, i-0000 to i-4999, so the ids sort as text in number order.
    for (int index = 0; index < 5000; ++index)
        env_.storeItem(inventoryScreensItem(QStringLiteral("i-%1").arg(index, 4, 10, QChar('0')),
                                            QStringLiteral("Item %1").arg(index), 1, 5));
    env_.reopen(QStringLiteral("/dashboard/inventory"));
    auto* dashboard = env_.page<InventoryDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->alertList(), nullptr) << "the list is read 500 a turn, and shown once whole";
    // Runs the event loop until the item list has finished loading; the alert list is expected
    // only after that.
    ASSERT_TRUE(
        testing::processEventsUntil([this] { return !env_.container().read(inventoryItemsProvider).isLoading(); }));
    ASSERT_NE(dashboard->alertList(), nullptr);
    EXPECT_EQ(dashboard->lowStockFigure()->text(), QStringLiteral("5000"));
    EXPECT_EQ(dashboard->alertList()->rowCount(), 5000);
    // rowCount covers the whole list while builtRows holds just the widgets made so far, so a long
    // list must not create thousands of widgets.
    EXPECT_LT(dashboard->alertList()->builtRows().size(), 20U);
}

} // namespace
} // namespace morvik
