/*
 * Drives the purchase entries page through its "new purchase" dialog and checks what reaches the
 * store, the item's stock and the list on the page. SetUp stores two vendors and one item before
 * the page is opened; a test then calls open(), types into the dialog through fill() and presses
 * Save. Store, clock, stock and snack bar are all read through the shared harness env_, so a
 * refused or failed save can be compared with the starting state. A dialog that is refused or
 * fails must stay open with its entries, and a successful save must show up in store, stock and
 * list alike.
 */
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/inventory/presentation/purchase_entries_screen.h"

#include "inventory_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::inventoryScreensItem;

// Takes the harness's school and gives both timestamps the same value, so two vendors made here
// differ in nothing but id and name.
InventoryVendor purchaseVendor(const QString& id, const QString& name) {
    InventoryVendor vendor;
    vendor.id = id;
    vendor.name = name;
    vendor.schoolId = testing::inventoryScreensSchool;
    vendor.createdAt = PreciseDateTime(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    vendor.updatedAt = vendor.createdAt;
    return vendor;
}

class PurchaseEntriesScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.storeVendor(purchaseVendor(QStringLiteral("v-1"), QStringLiteral("Acme Supplies")));
        env_.storeVendor(purchaseVendor(QStringLiteral("v-2"), QStringLiteral("Bharat Traders")));
        // The 4 is the opening stock that the tests count from: it must still be 4 after a refused
        // or failed save, and 8 after a purchase of 4.
        env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 4, 1));
    }
    // Navigates to the page afresh and looks it up, so changes a test makes to the stored vendors
    // or items belong before this call. Callers check the result for null.
    PurchaseEntriesScreen* open() {
        env_.reopen(QStringLiteral("/dashboard/inventory/purchases"));
        return env_.page<PurchaseEntriesScreen>();
    }
    // Finds a field by its exact label, case included, and gives null if there is none. fill()
    // dereferences the result unchecked, so a label changed in the dialog has to be changed in
    // these tests too.
    static MorvikTextField* field(FormDialog& dialog, const QString& label) {
        for (MorvikTextField* shown : dialog.findChildren<MorvikTextField*>())
            if (shown->label() == label) return shown;
        return nullptr;
    }
    // Types the three texts but does not press Save, and leaves vendor and item as the dialog
    // preselects them. Null means that the page opened no dialog.
    FormDialog* fill(PurchaseEntriesScreen& screen, const QString& quantity, const QString& price,
                     const QString& invoice = {}) {
        FormDialog* dialog = screen.openNewPurchaseDialog();
        if (!dialog) return nullptr;
        field(*dialog, QStringLiteral("Quantity"))->setText(quantity);
        field(*dialog, QStringLiteral("Unit price"))->setText(price);
        field(*dialog, QStringLiteral("Invoice no."))->setText(invoice);
        return dialog;
    }

    testing::InventoryScreens env_;
};

TEST_F(PurchaseEntriesScreenTest, VendorsWithoutItemsOpenNoDialog) {
    // With its one item gone before the page opens, the school has vendors but nothing to buy, so
    // the missing item alone must stop the dialog.
    ASSERT_TRUE(env_.schoolCollection(collections::inventoryItems).doc(QStringLiteral("i-1")).remove());
    PurchaseEntriesScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->openNewPurchaseDialog(), nullptr);
    EXPECT_EQ(env_.snackMessage(), PurchaseEntriesScreen::needsVendorAndItem);
    ASSERT_NE(env_.snackBar(), nullptr);
    EXPECT_EQ(env_.snackBar()->durationMs(), 4000);
}

TEST_F(PurchaseEntriesScreenTest, ABadQuantityOrPriceIsRefusedUnderItsFieldAndNothingIsStored) {
    PurchaseEntriesScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char* quantity;
        const char* price;
        const char* refused;
        QString message;
    };
    // Each row breaks one field and keeps the other valid, so the message can belong to that field
    // alone. A quantity must be a whole number above zero, which rules out 0, -3, 2.5 and an empty
    // text; a price must be a number and not negative.
    for (const Case& bad : {Case{"0", "5", "Quantity", PurchaseEntriesScreen::quantityMessage},
                            Case{"-3", "5", "Quantity", PurchaseEntriesScreen::quantityMessage},
                            Case{"2.5", "5", "Quantity", PurchaseEntriesScreen::quantityMessage},
                            Case{"", "5", "Quantity", PurchaseEntriesScreen::quantityMessage},
                            Case{"3", "abc", "Unit price", PurchaseEntriesScreen::priceMessage},
                            Case{"3", "-1", "Unit price", PurchaseEntriesScreen::priceMessage}}) {
        FormDialog* dialog = fill(*screen, QString::fromLatin1(bad.quantity), QString::fromLatin1(bad.price));
        ASSERT_NE(dialog, nullptr);
        // Moves the choice off the preselected first vendor, so that finding index 1 after Save
        // shows the choice was kept; index 0 would also be found in a dialog that had been reset.
        dialog->findChild<QComboBox*>(QStringLiteral("purchaseVendor"))->setCurrentIndex(1);
        testing::clickDialogButton(*dialog, QStringLiteral("Save"));
        EXPECT_TRUE(dialog->isVisible()) << bad.quantity << bad.price;
        EXPECT_EQ(field(*dialog, QString::fromLatin1(bad.refused))->errorText(), bad.message)
            << bad.quantity << bad.price;
        EXPECT_EQ(field(*dialog, QStringLiteral("Unit price"))->text(), QString::fromLatin1(bad.price));
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("purchaseVendor"))->currentIndex(), 1);
        EXPECT_TRUE(env_.stored(collections::purchaseEntries).empty());
        EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 4);
        // A refused dialog stays open, so it is closed here before the next row opens its own.
        dialog->reject();
        drainEvents();
    }
}

TEST_F(PurchaseEntriesScreenTest, AValidPurchaseIsStoredUnroundedShownRoundedAndMovesTheStock) {
    PurchaseEntriesScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    FormDialog* dialog = fill(*screen, QStringLiteral("4"), QStringLiteral("12.375"));
    ASSERT_NE(dialog, nullptr);
    testing::clickDialogButton(*dialog, QStringLiteral("Save"));
    const auto stored = env_.stored(collections::purchaseEntries);
    ASSERT_EQ(stored.size(), 1U);
    const auto entry = purchaseEntryFromDocument(stored.front());
    ASSERT_TRUE(entry);
    // 4 x 12.375 is 49.5. Both numbers have an exact binary form, which is why a plain comparison
    // of doubles is enough.
    EXPECT_EQ(entry->totalAmount, 49.5);
    EXPECT_EQ(entry->vendorId, QStringLiteral("v-1"));
    EXPECT_EQ(entry->remarks, QStringLiteral("Purchase from Acme Supplies"));
    EXPECT_EQ(entry->status, QStringLiteral("Completed"));
    // No invoice number was typed, so one is made from the clock's milliseconds. The comparison
    // needs the harness clock to read the same now as it did at Save.
    EXPECT_EQ(entry->invoiceNumber, QStringLiteral("INV-%1").arg(env_.deskClock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 8);
    ASSERT_EQ(screen->entries().size(), 1U);
    // Rounding belongs to the display: the stored 49.5 is shown as 50 whole rupees, while the
    // entry checked above keeps its fraction.
    EXPECT_EQ(purchaseSubtitle(screen->entries().front()),
              QStringLiteral("Jun 1, 2026 \u00B7 1 line(s) \u00B7 \u20B950"));
}

TEST_F(PurchaseEntriesScreenTest, AFailedReceiptKeepsTheDialogAndStoresNothing) {
    PurchaseEntriesScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // The blanks around the number are deliberate: the successful save at the end must store it
    // trimmed, as INV-77.
    FormDialog* dialog = fill(*screen, QStringLiteral("2"), QStringLiteral("10"), QStringLiteral(" INV-77 "));
    ASSERT_NE(dialog, nullptr);
    // Makes one operation fail and no more, so the first Save below is refused by the store and
    // the second one goes through.
    env_.failNextOperation();
    testing::clickDialogButton(*dialog, QStringLiteral("Save"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(testing::shownSnackMessage(*dialog).contains(QStringLiteral("Store offline")));
    EXPECT_TRUE(env_.stored(collections::purchaseEntries).empty());
    // A purchase touches entry, transaction and stock, so all three are checked: a failure halfway
    // must not leave one of them changed.
    EXPECT_TRUE(env_.stored(collections::inventoryTransactions).empty());
    EXPECT_EQ(env_.stockOf(QStringLiteral("i-1")), 4);
    // Nothing is typed again before this second Save, so the invoice number stored by it proves
    // that the dialog kept its entries. A single stored entry proves that the failed attempt left
    // none behind.
    testing::clickDialogButton(*dialog, QStringLiteral("Save"));
    const auto stored = env_.stored(collections::purchaseEntries);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(purchaseEntryFromDocument(stored.front())->invoiceNumber, QStringLiteral("INV-77"));
}

} // namespace
} // namespace morvik
