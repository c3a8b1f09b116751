/*
 * Drives the stock movement forms and the new-item form as a user would: tests type into fields,
 * press Save, let pending events run and then compare the message shown with what the store holds.
 * Both fixtures own a test environment that supplies the window, the store and the current
 * location, and their openForm helpers navigate afresh before handing out a screen. The stock
 * fixture starts with one stored item, the item form's fixture with none. Failure tests arm the
 * store's failure after the form is open and before Save, so that it meets the write.
 */
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/inventory/presentation/inventory_item_table_model.h"
#include "app/features/inventory/presentation/inventory_items_screen.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

#include "inventory_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::inventoryScreensItem;
using testing::inventoryScreensMovement;

class InventoryStockFormsTest : public ::testing::Test {
protected:
    // Stores Chalk with 4 in stock and a minimum of 1; the totals expected below, such as 4 + 7 =
    // 11, start from that 4.
    void SetUp() override {
        env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 4, 1));
    }

    // The form at `location` with Chalk chosen and `quantity` typed.
    InventoryStockOpsScreen* openForm(const QString& location, const QString& quantity = QStringLiteral("1")) {
        // Reopening first gives a fresh form, so text left by an earlier round of a loop is not
        // carried over. The cast yields null when the location shows some other page, and callers
        // assert on that before using the form.
        env_.reopen(location);
        auto* form = qobject_cast<InventoryStockOpsScreen*>(env_.window->currentPage());
        if (!form) return nullptr;
        // An EXPECT, since the fatal ASSERT macros return without a value and so cannot be used in
        // a function that returns a pointer.
        EXPECT_TRUE(form->chooseItem(QStringLiteral("i-1")));
        form->quantityField()->setText(quantity);
        return form;
    }
    std::size_t storedMovements() { return env_.stored(collections::inventoryTransactions).size(); }

    testing::InventoryScreens env_;
};

TEST_F(InventoryStockFormsTest, AQuantityThatIsNotAWholeNumberOfAtLeastOneIsRefused) {
    // Empty, zero, negative, fractional and non-numeric text all get the same message. The
    // movements are counted in each round, so a wrongly accepted entry is reported with the text
    // that caused it.
    for (const char* typed : {"", "0", "-3", "2.5", "abc"}) {
        InventoryStockOpsScreen* form =
            openForm(QStringLiteral("/dashboard/inventory/stock-entry"), QString::fromLatin1(typed));
        ASSERT_NE(form, nullptr);
        form->saveButton()->click();
        drainEvents();
        EXPECT_EQ(env_.snackMessage(), InventoryStockOpsScreen::invalidEntry) << typed;
        EXPECT_EQ(storedMovements(), 0U) << typed;
    }
    // Blanks around a number are accepted: " 7 " counts as 7 and lifts the stock from 4 to 11.
    InventoryStockOpsScreen* form = openForm(QStringLiteral("/dashboard/inventory/stock-entry"), QStringLiteral(" 7 "));
    ASSERT_NE(form, nullptr);
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(env_.snackMessage(), QStringLiteral("Stock Entry (IN) saved for Chalk"));
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 11);
}

TEST_F(InventoryStockFormsTest, IssueStockRefusesMoreThanTheStockAndStoresAllOfItToLeaveNone) {
    InventoryStockOpsScreen* form = openForm(QStringLiteral("/dashboard/inventory/issue-stock"), QStringLiteral("5"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->operation().title, QStringLiteral("Issue Stock (OUT)"));
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(env_.snackMessage(), QStringLiteral("Insufficient stock (available 4)"));
    EXPECT_EQ(storedMovements(), 0U);

    // The refused form is still usable, so the same one is corrected. Issuing exactly the
    // available 4 is allowed and leaves 4 - 4 = 0; the limit is the stock itself, not one below
    // it.
    form->quantityField()->setText(QStringLiteral("4"));
    form->partyField()->setText(QStringLiteral(" Science lab "));
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(env_.snackMessage(), QStringLiteral("Issue Stock (OUT) saved for Chalk"));
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 0);
    // A successful save resets the form: the quantity goes back to 1 and the party is cleared. A
    // failed save keeps what was typed.
    EXPECT_EQ(form->quantityField()->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->partyField()->text().isEmpty());
    ASSERT_EQ(form->recentMovements().size(), 1U);
    const InventoryTransaction& stored = form->recentMovements().front();
    // The party is stored without its outer blanks, the remarks take the operation's title as the
    // test typed none, and a reference left empty is stored as no value rather than as empty text.
    EXPECT_EQ(stored.associatedParty, QStringLiteral("Science lab"));
    EXPECT_EQ(stored.remarks, QStringLiteral("Issue Stock (OUT)"));
    EXPECT_EQ(stored.referenceNumber, std::nullopt);
    EXPECT_EQ(form->itemChoice()->currentText(), QStringLiteral("C-i-1 \u2014 Chalk (stock 0)"));
}

TEST_F(InventoryStockFormsTest, StockAdjustmentAddsAndTheThreeInFormsListTheSameInMovements) {
    // An adjustment adds its quantity to the stock, 4 + 3 = 7, and leaves behind an IN movement
    // that the lists below count.
    InventoryStockOpsScreen* form =
        openForm(QStringLiteral("/dashboard/inventory/stock-adjustment"), QStringLiteral("3"));
    ASSERT_NE(form, nullptr);
    form->saveButton()->click();
    drainEvents();
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 7);
    // Written straight to the store with another remark, to show that the lists are chosen by the
    // movement's type and not by which form made it.
    InventoryTransaction purchased = inventoryScreensMovement(QStringLiteral("m-p"), QStringLiteral("IN"), 2);
    purchased.remarks = QStringLiteral("Purchase entry");
    env_.storeMovement(purchased);
    env_.storeMovement(inventoryScreensMovement(QStringLiteral("m-o"), QStringLiteral("OUT"), 1));
    env_.storeMovement(inventoryScreensMovement(QStringLiteral("m-r"), QStringLiteral("RETURN"), 1));
    for (const char* location : {"/dashboard/inventory/stock-entry", "/dashboard/inventory/goods-receive",
                                 "/dashboard/inventory/stock-adjustment"}) {
        InventoryStockOpsScreen* shown = openForm(QString::fromLatin1(location));
        ASSERT_NE(shown, nullptr);
        // The two are the adjustment saved above and m-p; the OUT and RETURN movements are left
        // out.
        ASSERT_EQ(shown->recentMovements().size(), 2U) << location;
        for (const InventoryTransaction& movement : shown->recentMovements())
            EXPECT_EQ(movement.transactionType, QStringLiteral("IN"));
    }
    // Both outgoing forms list OUT movements, here m-o alone. The RETURN movement m-r appears in
    // neither group.
    for (const char* location : {"/dashboard/inventory/stock-transfer", "/dashboard/inventory/issue-stock"}) {
        InventoryStockOpsScreen* shown = openForm(QString::fromLatin1(location));
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->recentMovements().size(), 1U) << location;
        EXPECT_EQ(shown->recentMovements().front().id, QStringLiteral("m-o"));
    }
}

TEST_F(InventoryStockFormsTest, SixteenMatchingMovementsShowTheFirstFifteenWithTheirTimes) {
    // The index is padded to two digits, so that the order of the ids as text is also their
    // numeric order: m-02 comes before m-10. The sixteen ids run from m-00 to m-15, and a list cut
    // at fifteen ends with m-14.
    for (int index = 0; index < 16; ++index)
        env_.storeMovement(
            inventoryScreensMovement(QStringLiteral("m-%1").arg(index, 2, 10, QChar('0')), QStringLiteral("IN")));
    InventoryStockOpsScreen* form = openForm(QStringLiteral("/dashboard/inventory/goods-receive"));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->recentMovements().size(), 15U);
    EXPECT_EQ(form->recentMovements().back().id, QStringLiteral("m-14"));
    ASSERT_NE(form->recentList(), nullptr);
    QWidget* first = form->recentList()->rowWidget(0);
    ASSERT_NE(first, nullptr);
    QStringList texts;
    for (const QLabel* label : first->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Jan 5, 2025 3:45 PM"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Chalk \u00B7 1"))) << texts.join('|').toStdString();
}

TEST_F(InventoryStockFormsTest, AFailedStoreShowsItsMessageAndKeepsTheEntries) {
    InventoryStockOpsScreen* form = openForm(QStringLiteral("/dashboard/inventory/goods-receive"), QStringLiteral("2"));
    ASSERT_NE(form, nullptr);
    form->referenceField()->setText(QStringLiteral("GRN-9"));
    // Armed after the form has opened, since loading the form reads the store too and could take
    // the failure meant for the save.
    env_.failNextOperation();
    form->saveButton()->click();
    drainEvents();
    EXPECT_TRUE(env_.snackMessage().contains(QStringLiteral("Store offline"))) << env_.snackMessage().toStdString();
    EXPECT_FALSE(env_.snackMessage().contains(QStringLiteral("saved for")));
    // The typed entries stay for another attempt, and neither half of the operation happened: no
    // movement is stored and the stock is still 4.
    EXPECT_EQ(form->quantityField()->text(), QStringLiteral("2"));
    EXPECT_EQ(form->referenceField()->text(), QStringLiteral("GRN-9"));
    EXPECT_EQ(storedMovements(), 0U);
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 4);
    EXPECT_FALSE(form->isSaving());
}

// Tests the form for a new item. No item is stored beforehand, so a stored count of 1 or 0 tells
// directly whether Save wrote anything.
class InventoryItemFormTest : public ::testing::Test {
protected:
    InventoryItemFormScreen* openForm() {
        env_.reopen(QStringLiteral("/dashboard/inventory/items/new"));
        return env_.page<InventoryItemFormScreen>();
    }
    std::vector<DocumentSnapshot> storedItems() { return env_.stored(collections::inventoryItems); }

    testing::InventoryScreens env_;
};

TEST_F(InventoryItemFormTest, TheInitialNumbersStoreZerosAndTheItemCountsAsLow) {
    InventoryItemFormScreen* form = openForm();
    ASSERT_NE(form, nullptr);
    // Only the name and the code are given; the numeric fields keep what the form starts with,
    // which is stored as zeros.
    form->field(QStringLiteral("Item Name"))->setText(QStringLiteral(" Chalk "));
    form->field(QStringLiteral("Item Code"))->setText(QStringLiteral("CH-1"));
    form->saveButton()->click();
    drainEvents();
    const auto items = storedItems();
    ASSERT_EQ(items.size(), 1U);
    const auto item = inventoryItemFromDocument(items.front());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, QStringLiteral("Chalk"));
    EXPECT_EQ(item->purchasePrice, 0.0);
    EXPECT_EQ(item->currentStock, 0);
    EXPECT_EQ(item->minStock, 0);
    EXPECT_EQ(item->status, QStringLiteral("Active"));
    EXPECT_EQ(item->barcode, std::nullopt);
    EXPECT_EQ(item->schoolId, testing::inventoryScreensSchool);
    // The form pointer is not used from here on: the page has gone back to the item list, and
    // asking for the form gives null.
    EXPECT_EQ(env_.page<InventoryItemFormScreen>(), nullptr);
    EXPECT_EQ(env_.location(), QStringLiteral("/dashboard/inventory/items"));
    auto* list = env_.page<InventoryItemsScreen>();
    ASSERT_NE(list, nullptr);
    // Stock 0 with minimum 0 is already low, since low means at or below the minimum, so the stock
    // cell takes the theme's error colour.
    EXPECT_EQ(list->model()->data(list->model()->index(0, InventoryItemTableModel::stockColumn), Qt::ForegroundRole),
              QVariant(ActiveTheme::data().colors.error));
}

TEST_F(InventoryItemFormTest, OpeningStockIsStoredAsOpeningAndCurrentStock) {
    InventoryItemFormScreen* form = openForm();
    ASSERT_NE(form, nullptr);
    form->field(QStringLiteral("Item Name"))->setText(QStringLiteral("Paper"));
    form->field(QStringLiteral("Item Code"))->setText(QStringLiteral("P-1"));
    // A new item has had no movements, so its 25 is written to both stock fields.
    form->field(QStringLiteral("Opening Stock"))->setText(QStringLiteral("25"));
    form->saveButton()->click();
    drainEvents();
    const auto items = storedItems();
    ASSERT_EQ(items.size(), 1U);
    const auto item = inventoryItemFromDocument(items.front());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->openingStock, 25);
    EXPECT_EQ(item->currentStock, 25);
}

TEST_F(InventoryItemFormTest, BadEntriesAreRefusedUnderTheirFieldsAndTheFormKeepsThem) {
    struct Case {
        const char* label;
        const char* typed;
        QString message;
    };
    for (const Case& bad : {Case{"Item Name", "", InventoryItemFormScreen::requiredMessage},
                            Case{"Item Code", "   ", InventoryItemFormScreen::requiredMessage},
                            Case{"Purchase Price", "abc", InventoryItemFormScreen::priceMessage},
                            Case{"Selling Price", "-1", InventoryItemFormScreen::priceMessage},
                            Case{"Opening Stock", "-2", InventoryItemFormScreen::stockMessage},
                            Case{"Minimum Stock", "2.5", InventoryItemFormScreen::stockMessage}}) {
        InventoryItemFormScreen* form = openForm();
        ASSERT_NE(form, nullptr);
        // A valid name and code come first and the bad value then overwrites or adds to them, so
        // the field under test is the one reason for the refusal.
        form->field(QStringLiteral("Item Name"))->setText(QStringLiteral("Chalk"));
        form->field(QStringLiteral("Item Code"))->setText(QStringLiteral("CH-1"));
        MorvikTextField* field = form->field(QString::fromLatin1(bad.label));
        ASSERT_NE(field, nullptr) << bad.label;
        field->setText(QString::fromLatin1(bad.typed));
        form->saveButton()->click();
        drainEvents();
        ASSERT_EQ(env_.page<InventoryItemFormScreen>(), form) << bad.label;
        EXPECT_EQ(field->errorText(), bad.message) << bad.label;
        EXPECT_EQ(field->text(), QString::fromLatin1(bad.typed)) << bad.label;
        EXPECT_TRUE(storedItems().empty()) << bad.label;
    }
}

TEST_F(InventoryItemFormTest, AFailedSaveKeepsTheFormOpenWithTheFailureShown) {
    InventoryItemFormScreen* form = openForm();
    ASSERT_NE(form, nullptr);
    form->field(QStringLiteral("Item Name"))->setText(QStringLiteral("Chalk"));
    form->field(QStringLiteral("Item Code"))->setText(QStringLiteral("CH-1"));
    // The item list as a screen beneath the form would hold it, so that the failure meets the write.
    const auto items = env_.container().watch(inventoryItemsProvider, [](const auto&) {});
    env_.failNextOperation();
    form->saveButton()->click();
    drainEvents();
    ASSERT_EQ(env_.page<InventoryItemFormScreen>(), form);
    EXPECT_TRUE(env_.snackMessage().contains(QStringLiteral("Store offline"))) << env_.snackMessage().toStdString();
    EXPECT_EQ(form->field(QStringLiteral("Item Name"))->text(), QStringLiteral("Chalk"));
    EXPECT_TRUE(storedItems().empty());
}

} // namespace
} // namespace morvik
