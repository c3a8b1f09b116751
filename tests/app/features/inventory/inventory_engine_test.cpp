/*
 * Checks the inventory engine's rules on plain values, with no database or screen. The engine is
 * held const and takes what it needs as arguments, so cases do not affect one another and can run
 * in any order. Covered are whether a movement is refused, the stock after it, which items are
 * low, and the summary figures.
 */
#include "app/features/inventory/domain/inventory_engine.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The defaults give an active item with no minimum and no price, so a case names only what matters
// to it. With a minimum of 0 such an item is low only when its stock is 0.
InventoryItem stockItem(qint64 stock, qint64 minimum = 0, const QString& status = QStringLiteral("Active"),
                        double price = 0) {
    InventoryItem item;
    item.id = QStringLiteral("chalk");
    item.currentStock = stock;
    item.minStock = minimum;
    item.status = status;
    item.purchasePrice = price;
    return item;
}

struct MovementCase {
    const char* name;
    InventoryItem item;
    qint64 quantity;
    const char* type;
    // Empty when the movement is accepted; otherwise the exact message expected.
    std::optional<QString> refusal;
};

// The first rule broken decides the message. Taking 2 from a stock of 1 on a retired item reports
// the stock, not the status. Types match in any case, as "issue" shows, but the status must be
// exactly "Active". An adjustment skips the status check.
TEST(InventoryEngine, RefusesAMovementForQuantityThenStockThenStatus) {
    const InventoryEngine engine;
    const std::vector<MovementCase> cases{
        {"no quantity, even with no stock on a retired item", stockItem(0, 0, "Retired"), 0, "OUT",
         QStringLiteral("Quantity must be positive")},
        {"a negative quantity", stockItem(10), -5, "IN", QStringLiteral("Quantity must be positive")},
        {"a reduction past the stock names what is there", stockItem(3), 5, "OUT",
         QStringLiteral("Insufficient stock (3 available)")},
        {"an addition never lacks stock", stockItem(3), 5, "IN", std::nullopt},
        {"a lower-case reduction is the same reduction", stockItem(3), 4, "issue",
         QStringLiteral("Insufficient stock (3 available)")},
        {"stock before status", stockItem(1, 0, "Retired"), 2, "DAMAGE",
         QStringLiteral("Insufficient stock (1 available)")},
        {"the whole stock may go", stockItem(3), 3, "OUT", std::nullopt},
        {"an item not exactly Active takes no addition", stockItem(0, 0, "active"), 1, "IN",
         QStringLiteral("Item is not active (active)")},
        {"an adjustment goes on any status", stockItem(0, 0, "Retired"), 1, "ADJUSTMENT", std::nullopt},
        {"an unknown type is accepted on an active item", stockItem(1), 9, "COUNT", std::nullopt},
    };
    for (const MovementCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.validateMovement(c.item, c.quantity, QString::fromLatin1(c.type)), c.refusal);
    }
}

TEST(InventoryEngine, GivesTheStockAfterAMovement) {
    const InventoryEngine engine;
    // Columns are stock, quantity, type and stock after. An adjustment sets the stock to the
    // quantity, so 10 becomes 4, and an unknown type leaves it at 10. A reduction stops at 0: 2
    // less 5 gives 0. It is also held to an upper bound of 1,073,741,824, which an addition may
    // pass.
    const std::vector<std::tuple<qint64, qint64, const char*, qint64>> cases{
        {10, 4, "IN", 14},
        {10, 4, "return", 14},
        {10, 4, "RECEIVE", 14},
        {10, 4, "OUT", 6},
        {10, 4, "LOSS", 6},
        {10, 4, "ADJUSTMENT", 4},
        {10, 4, "COUNT", 10},
        {2, 5, "DAMAGE", 0},
        {2'000'000'000, 1, "OUT", 1'073'741'824},
        {2'000'000'000, 1, "IN", 2'000'000'001},
    };
    for (const auto& [stock, quantity, type, after] : cases)
        EXPECT_EQ(engine.applyStockDelta(stock, quantity, QString::fromLatin1(type)), after) << stock << ' ' << type;
}

TEST(InventoryEngine, CountsActiveItemsAtOrBelowTheirMinimumAsLow) {
    const InventoryEngine engine;
    EXPECT_TRUE(engine.isLowStock(stockItem(5, 5)));
    EXPECT_FALSE(engine.isLowStock(stockItem(6, 5)));
    EXPECT_TRUE(engine.isLowStock(stockItem(0, 0)));
    EXPECT_FALSE(engine.isLowStock(stockItem(0, 5, "Inactive")));

    // The second item is above its minimum and the third is inactive, so the first and fourth
    // remain, in their original order. They get ids of their own because stockItem gives all the
    // same one.
    std::vector<InventoryItem> items{stockItem(1, 5), stockItem(9, 5), stockItem(2, 5, "Inactive"), stockItem(5, 5)};
    items[0].id = "first";
    items[3].id = "last";
    const std::vector<InventoryItem> low = engine.lowStockItems(items);
    ASSERT_EQ(low.size(), 2u);
    EXPECT_EQ(low[0].id, "first");
    EXPECT_EQ(low[1].id, "last");
}

TEST(InventoryEngine, SummarisesUnitsLowItemsAndTheValueRoundedOnce) {
    const InventoryEngine engine;
    const auto summary = [&](std::vector<InventoryItem> items) { return engine.stockSummary(items); };
    const auto figures = [](qint64 skus, qint64 units, qint64 low, qint64 value) {
        return StockSummary{{"skus", skus}, {"units", units}, {"lowStock", low}, {"valueRounded", value}};
    };
    EXPECT_EQ(summary({}), figures(0, 0, 0, 0));
    // 3 at 2.5 and 1 at 0.5 make 7.5 + 0.5 = 8 over 4 units.
    EXPECT_EQ(summary({stockItem(3, 0, "Active", 2.5), stockItem(1, 0, "Active", 0.5)}), figures(2, 4, 0, 8));
    // A half rounds up, 2.5 to 3, and a stock of 1 against a minimum of 1 counts as low.
    EXPECT_EQ(summary({stockItem(1, 1, "Active", 2.5)}), figures(1, 1, 1, 3));
    // Rounded once at the end: each value alone would round to 0.
    EXPECT_EQ(
        summary({stockItem(1, 0, "Active", 0.333), stockItem(1, 0, "Active", 0.333), stockItem(1, 0, "Active", 0.334)}),
        figures(3, 3, 0, 1));
}

} // namespace
} // namespace morvik
