/*
 * Drives the workflow screen through its own widgets, as a storekeeper would, and checks the
 * message it shows against what reached the in-memory database. The fixture stores one item,
 * `open` leaves and re-enters the route so the lists are read again, and the tests then fill in
 * fields and click. Where a click starts work that finishes later, the events have to be drained
 * before the result is looked at.
 */
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/inventory/presentation/inventory_workflow_screen.h"

#include "inventory_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::inventoryScreensItem;

class InventoryWorkflowScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 12, 2));
    }
    InventoryWorkflowScreen* open() {
        env_.reopen(QStringLiteral("/dashboard/inventory/workflow"));
        return env_.page<InventoryWorkflowScreen>();
    }
    std::size_t storedMovements() { return env_.stored(collections::inventoryTransactions).size(); }

    testing::InventoryScreens env_;
};

TEST_F(InventoryWorkflowScreenTest, NoItemOrAQuantityThatIsNotWholeCallsNothing) {
    InventoryWorkflowScreen* desk = open();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->movementType(), QStringLiteral("OUT"));
    EXPECT_EQ(desk->itemChoice()->itemText(0), QStringLiteral("Chalk (12 Boxes)"));
    desk->postButton()->click();
    EXPECT_EQ(desk->message(), QStringLiteral("Select item and quantity"));
    ASSERT_TRUE(desk->chooseItem(QStringLiteral("i-1")));
    for (const char* typed : {"2.5", "five"}) {
        desk->quantityField()->setText(QString::fromLatin1(typed));
        desk->postButton()->click();
        EXPECT_EQ(desk->message(), QStringLiteral("Select item and quantity")) << typed;
    }
    EXPECT_EQ(storedMovements(), 0U);
    // 0 is a whole number, so it gets past the check on the typed text and meets a different
    // refusal.
    desk->quantityField()->setText(QStringLiteral("0"));
    desk->postButton()->click();
    EXPECT_EQ(desk->message(), QStringLiteral("Quantity must be positive"));
    // A refusal has to release the busy state, or the user could not post again.
    EXPECT_FALSE(desk->isBusy());
    EXPECT_TRUE(desk->postButton()->isEnabled());
}

TEST_F(InventoryWorkflowScreenTest, AnIssueOfFiveIsConfirmedAndTheSelectorListsTheNewStock) {
    InventoryWorkflowScreen* desk = open();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->chooseItem(QStringLiteral("i-1")));
    desk->movementChoice()->setCurrentIndex(2);
    // Qt emits `activated` only for a choice made by the user, not for `setCurrentIndex`, so the
    // test emits it itself.
    Q_EMIT desk->movementChoice()->activated(2);
    desk->quantityField()->setText(QStringLiteral("5"));
    desk->postButton()->click();
    drainEvents();
    EXPECT_EQ(desk->message(), QStringLiteral("ISSUE 5 ok"));
    // 12 - 5 = 7, and the selector below must show that stock too.
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 7);
    ASSERT_NE(desk->itemChoice(), nullptr);
    EXPECT_EQ(desk->itemChoice()->currentText(), QStringLiteral("Chalk (7 Boxes)"));
    EXPECT_EQ(desk->quantityField()->text(), QStringLiteral("5"));
    desk->dismissButton()->click();
    EXPECT_EQ(desk->message(), std::nullopt);
}

TEST_F(InventoryWorkflowScreenTest, TheSummaryBeforeTheItemsLoadCountsNothing) {
    // More than a page of items: the list is still loading when the screen opens.
    for (int index = 0; index < 600; ++index)
        env_.storeItem(
            inventoryScreensItem(QStringLiteral("i-%1").arg(index, 3, 10, QChar('0')), QStringLiteral("Item"), 3, 1));
    // Leaving first means the workflow page is built anew. The padded ids run from i-000 to i-599,
    // so none of them replaces the fixture's i-1.
    env_.go(QStringLiteral("/idle"));
    env_.router().go(QStringLiteral("/dashboard/inventory/workflow")); // no turn of the event loop yet
    InventoryWorkflowScreen* desk = env_.page<InventoryWorkflowScreen>();
    ASSERT_NE(desk, nullptr);
    // No selector exists until the items arrive, so null here proves that the list is still
    // loading.
    ASSERT_EQ(desk->itemChoice(), nullptr);
    desk->summaryButton()->click();
    EXPECT_EQ(desk->summaryLine()->text(), QStringLiteral("SKUs 0 \u00B7 Units 0 \u00B7 Low 0 \u00B7 Value ~\u20B90"));
    ASSERT_TRUE(testing::processEventsUntil([desk] { return desk->itemChoice() != nullptr; }));
    // Chalk joins the 600: 601 SKUs, 600 x 3 + 12 = 1812 units, and at the purchase price of 12 a
    // value of 1812 x 12 = 21744. None is low, as 3 is above 1 and 12 is above 2.
    desk->summaryButton()->click();
    EXPECT_EQ(desk->summaryLine()->text(),
              QStringLiteral("SKUs 601 \u00B7 Units 1812 \u00B7 Low 0 \u00B7 Value ~\u20B921744"));
}

TEST_F(InventoryWorkflowScreenTest, AssetsNeedANameAndATagAndASavedOneIsListed) {
    InventoryWorkflowScreen* desk = open();
    ASSERT_NE(desk, nullptr);
    desk->assetNameField()->setText(QStringLiteral("Projector"));
    // Spaces alone count as no tag.
    desk->assetTagField()->setText(QStringLiteral("  "));
    desk->registerButton()->click();
    EXPECT_EQ(desk->message(), QStringLiteral("Asset name and tag required"));
    desk->assetTagField()->setText(QStringLiteral(" PRJ-1 "));
    desk->registerButton()->click();
    drainEvents();
    EXPECT_EQ(desk->message(), QStringLiteral("Asset saved PRJ-1"));
    ASSERT_EQ(desk->assets().size(), 1U);
    const FixedAsset& asset = desk->assets().front();
    EXPECT_EQ(asset.category, QStringLiteral("Equipment"));
    EXPECT_EQ(asset.location, QStringLiteral("Main"));
    ASSERT_TRUE(asset.warrantyExpiry);
    // 365 days of 86400 seconds: the warranty defaults to a year after the purchase.
    EXPECT_EQ(asset.purchaseDate.dateTime.secsTo(asset.warrantyExpiry->dateTime), 31536000);
    auto* row = qobject_cast<ListTile*>(desk->assetList()->rowWidget(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->subtitle(),
              QStringLiteral("PRJ-1 \u00B7 Equipment \u00B7 Active \u00B7 Straight-line depreciation"));
    // The tag is saved trimmed, but the field keeps what was typed.
    EXPECT_EQ(desk->assetTagField()->text(), QStringLiteral(" PRJ-1 "));
}

} // namespace
} // namespace morvik
