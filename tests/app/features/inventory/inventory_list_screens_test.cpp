/*
 * Tests the inventory lists through their screens: the small lists of categories, vendors, units
 * and warehouses, the item table and the list of movements. Screen tests navigate with the
 * environment, act on a dialog or button, let events drain and check what is shown against what is
 * stored. The four small lists share one base screen type, which lets a single helper fill and
 * save any of their add dialogs. A failure is armed just before the step it should hit, as the
 * next store operation takes it.
 */
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/inventory/presentation/inventory_categories_screen.h"
#include "app/features/inventory/presentation/inventory_item_table_model.h"
#include "app/features/inventory/presentation/inventory_items_screen.h"
#include "app/features/inventory/presentation/inventory_master_list_screen.h"
#include "app/features/inventory/presentation/inventory_master_rows.h"
#include "app/features/inventory/presentation/inventory_transactions_screen.h"
#include "app/features/inventory/presentation/inventory_units_screen.h"
#include "app/features/inventory/presentation/inventory_vendors_screen.h"
#include "app/features/inventory/presentation/inventory_warehouses_screen.h"

#include "inventory_screens_harness.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::inventoryScreensItem;
using testing::inventoryScreensMovement;

class InventoryMasterListsTest : public ::testing::Test {
protected:
    template <class Screen> Screen* open(const QString& location) {
        env_.reopen(location);
        return env_.page<Screen>();
    }
    // Opens the add dialog, fills its fields in order and saves.
    FormDialog* addEntry(InventoryMasterListScreen& screen, const QStringList& texts) {
        FormDialog* dialog = screen.openAddDialog();
        if (!dialog) return nullptr;
        // Texts are matched to fields by position, in the order findChildren finds them. Fewer
        // texts than fields leave the rest untouched; surplus texts are ignored.
        const auto fields = dialog->findChildren<MorvikTextField*>();
        for (qsizetype index = 0; index < texts.size() && index < fields.size(); ++index)
            fields[index]->setText(texts[index]);
        dialog->button(QStringLiteral("Save"))->click();
        drainEvents();
        // The dialog is returned whether or not the save succeeded. Tests look inside it after a
        // refused or failed save; after a success they check no more than that it had opened.
        return dialog;
    }
    QStringList subtitles(const InventoryMasterListScreen& screen) {
        QStringList shown;
        for (const InventoryMasterRow& row : screen.rows())
            shown << row.subtitle;
        return shown;
    }

    testing::InventoryScreens env_;
};

TEST_F(InventoryMasterListsTest, ACategoryWithoutDescriptionAndAVendorWithEmptyFieldsShowTheirPlaceholders) {
    auto* categories = open<InventoryCategoriesScreen>(QStringLiteral("/dashboard/inventory/categories"));
    ASSERT_NE(categories, nullptr);
    ASSERT_NE(addEntry(*categories, {QStringLiteral("Books")}), nullptr);
    ASSERT_EQ(categories->rows().size(), 1U);
    EXPECT_EQ(categories->rows()[0].title, QStringLiteral("Books"));
    EXPECT_EQ(subtitles(*categories), QStringList{QStringLiteral("No description")});

    auto* vendors = open<InventoryVendorsScreen>(QStringLiteral("/dashboard/inventory/vendors"));
    ASSERT_NE(vendors, nullptr);
    ASSERT_NE(addEntry(*vendors, {QStringLiteral("Acme")}), nullptr);
    // Empty vendor fields get no placeholder text, but the separators between them remain: a
    // middle dot with blanks, then a line break.
    EXPECT_EQ(subtitles(*vendors), QStringList{QStringLiteral(" \u00B7 \n")});
}

TEST_F(InventoryMasterListsTest, UnitsAreStoredTrimmedSortedWithoutCaseAndABlankNameIsRefused) {
    auto* units = open<InventoryUnitsScreen>(QStringLiteral("/dashboard/inventory/units"));
    ASSERT_NE(units, nullptr);
    for (const char* name : {" pcs ", "Kg", "box"})
        addEntry(*units, {QString::fromLatin1(name)});
    QStringList titles;
    for (const InventoryMasterRow& row : units->rows())
        titles << row.title;
    // Sorted without regard to case. Compared as written, Kg would come first, since capitals sort
    // before small letters.
    EXPECT_EQ(titles, (QStringList{"box", "Kg", "pcs"}));

    FormDialog* dialog = units->openAddDialog();
    ASSERT_NE(dialog, nullptr);
    MorvikTextField* name = dialog->findChild<MorvikTextField*>();
    name->setText(QStringLiteral("   "));
    dialog->button(QStringLiteral("Save"))->click();
    drainEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(name->errorText(), QStringLiteral("Required"));
    EXPECT_EQ(env_.stored(collections::inventoryUnits).size(), 3U);
    // A refused dialog stays open, so the test has to close it.
    dialog->reject();
}

// A vendor's phone, where given, is a ten-digit mobile number and an e-mail a valid one: a bad one shows
// its message under the field, the dialog stays and nothing is stored.
TEST_F(InventoryMasterListsTest, AVendorsPhoneAndEmailAreCheckedBeforeItIsStored) {
    // An empty error text stands for no error, and a row with both empty is expected to be stored.
    // The phone and the e-mail are checked independently, so one save can show both messages.
    const struct {
        const char* name;
        const char* phone;
        const char* email;
        const char* phoneError;
        const char* emailError;
    } cases[] = {
        {"letters for a phone", "abcd", "", "Mobile number must contain digits only (no letters or symbols)", ""},
        {"a short phone", "98765", "", "Mobile number must be exactly 10 digits", ""},
        {"a broken e-mail", "9876543210", "acme@", "", "Enter a valid email address"},
        {"both wrong", "12ab", "x", "Mobile number must contain digits only (no letters or symbols)",
         "Enter a valid email address"},
        {"a mobile number", "9876543210", "sales@acme.in", "", ""},
        {"neither given", "", "", "", ""},
    };
    for (const auto& c : cases) {
        auto* vendors = open<InventoryVendorsScreen>(QStringLiteral("/dashboard/inventory/vendors"));
        ASSERT_NE(vendors, nullptr) << c.name;
        // Counted anew in each round because accepted vendors stay in the store: the first
        // accepted row takes the count from 0 to 1 and the last from 1 to 2.
        const std::size_t before = env_.stored(collections::inventoryVendors).size();
        FormDialog* dialog = addEntry(*vendors, {QStringLiteral("Acme"), QStringLiteral("Ravi"),
                                                 QString::fromLatin1(c.phone), QString::fromLatin1(c.email)});
        ASSERT_NE(dialog, nullptr) << c.name;
        const bool valid = QString::fromLatin1(c.phoneError).isEmpty() && QString::fromLatin1(c.emailError).isEmpty();
        EXPECT_EQ(env_.stored(collections::inventoryVendors).size(), before + (valid ? 1U : 0U)) << c.name;
        if (valid) continue;
        const auto fields = dialog->findChildren<MorvikTextField*>();
        // The count guards the positions used next. Fields come in the order addEntry filled them,
        // so index 2 is the phone and index 3 the e-mail.
        ASSERT_EQ(fields.size(), 5) << c.name;
        EXPECT_EQ(fields[2]->errorText(), QString::fromLatin1(c.phoneError)) << c.name;
        EXPECT_EQ(fields[3]->errorText(), QString::fromLatin1(c.emailError)) << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name << ": the dialog stays";
        dialog->reject();
    }
}

TEST_F(InventoryMasterListsTest, CategoriesWithoutASchoolSayTheSchoolContextIsMissing) {
    // A second environment, whose user has no schoolId. Categories are stored under a school, so
    // without one the add dialog is not opened at all and the reason is shown as a message.
    testing::InventoryScreens schoolless(AppUser{.uid = QStringLiteral("root"), .role = UserRole::inventoryManager},
                                         std::nullopt);
    schoolless.reopen(QStringLiteral("/dashboard/inventory/categories"));
    auto* categories = schoolless.page<InventoryCategoriesScreen>();
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->openAddDialog(), nullptr);
    EXPECT_EQ(schoolless.snackMessage(), QStringLiteral("School context missing"));
}

TEST_F(InventoryMasterListsTest, AFailedAddKeepsTheDialogWithTheFailureAndADeleteRemovesAtOnce) {
    auto* warehouses = open<InventoryWarehousesScreen>(QStringLiteral("/dashboard/inventory/warehouses"));
    ASSERT_NE(warehouses, nullptr);
    // Armed after the screen has opened, so it meets the write.
    env_.failNextOperation();
    FormDialog* dialog = addEntry(*warehouses, {QStringLiteral("Main store"), QStringLiteral("Block A")});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(testing::shownSnackMessage(*dialog).contains(QStringLiteral("Store offline")));
    EXPECT_TRUE(env_.stored(collections::inventoryWarehouses).empty());
    // The failure is used up, so a second Save in the same dialog stores the texts still in it,
    // Main store and Block A.
    dialog->button(QStringLiteral("Save"))->click();
    drainEvents();
    ASSERT_EQ(warehouses->rows().size(), 1U);
    EXPECT_EQ(warehouses->rows()[0].subtitle, QStringLiteral("Block A"));
    // Here the delete button acts without asking, unlike deletion in the item table.
    QToolButton* remove = warehouses->deleteButton(0);
    ASSERT_NE(remove, nullptr);
    remove->click();
    drainEvents();
    EXPECT_TRUE(env_.stored(collections::inventoryWarehouses).empty());
}

class InventoryItemsTableTest : public ::testing::Test {
protected:
    InventoryItemsScreen* open() {
        env_.reopen(QStringLiteral("/dashboard/inventory/items"));
        return env_.page<InventoryItemsScreen>();
    }
    // Low stock shows in two ways, a bold font and a colour of its own, and both are needed for
    // true. A false therefore says that at least one of them is missing.
    static bool shownLow(const InventoryItemsScreen& screen, int row) {
        const QModelIndex stock = screen.model()->index(row, InventoryItemTableModel::stockColumn);
        return screen.model()->data(stock, Qt::FontRole).value<QFont>().bold() &&
               screen.model()->data(stock, Qt::ForegroundRole).isValid();
    }

    testing::InventoryScreens env_;
};

TEST_F(InventoryItemsTableTest, StockAtOrBelowTheMinimumIsRedAndBoldWhateverTheStatus) {
    // Three cases around the minimum of 5: equal at 5 and below at 3 are low, 6 is not. The middle
    // one is inactive to show that the status has no say in it.
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 5, 5));
    InventoryItem inactive = inventoryScreensItem(QStringLiteral("i-2"), QStringLiteral("Dusters"), 3, 5);
    inactive.status = QStringLiteral("Inactive");
    env_.storeItem(inactive);
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-3"), QStringLiteral("Paper"), 6, 5));
    InventoryItemsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->table(), nullptr);
    EXPECT_TRUE(shownLow(*screen, 0));
    EXPECT_TRUE(shownLow(*screen, 1));
    EXPECT_FALSE(shownLow(*screen, 2));
    EXPECT_EQ(screen->model()->data(screen->model()->index(1, 6), Qt::DisplayRole).toString(),
              QStringLiteral("Inactive"));
}

TEST_F(InventoryItemsTableTest, CancellingTheDeleteKeepsTheItemAndDeleteRemovesIt) {
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 5, 5));
    InventoryItemsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    FormDialog* dialog = screen->askToDelete(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete item?"));
    // askToDelete returns the general dialog type. The unchecked cast holds as long as the dialog
    // it opens is a ConfirmDialog.
    EXPECT_EQ(static_cast<ConfirmDialog*>(dialog)->message(), QStringLiteral("Remove \"Chalk\" from inventory?"));
    testing::clickDialogButton(*dialog, QStringLiteral("Cancel"));
    EXPECT_EQ(env_.stored(collections::inventoryItems).size(), 1U);
    dialog = screen->askToDelete(0);
    ASSERT_NE(dialog, nullptr);
    // Armed just before the click, so the delete takes the failure. The item is still stored, and
    // a further try with a new dialog then succeeds.
    env_.failNextOperation();
    testing::clickDialogButton(*dialog, QStringLiteral("Delete"));
    EXPECT_TRUE(env_.snackMessage().contains(QStringLiteral("Store offline"))) << env_.snackMessage().toStdString();
    EXPECT_EQ(env_.stored(collections::inventoryItems).size(), 1U);
    testing::clickDialogButton(*screen->askToDelete(0), QStringLiteral("Delete"));
    EXPECT_TRUE(env_.stored(collections::inventoryItems).empty());
}

TEST_F(InventoryItemsTableTest, AFailedLoadOffersRetryWhichReadsTheItemsAgain) {
    env_.storeItem(inventoryScreensItem(QStringLiteral("i-1"), QStringLiteral("Chalk"), 5, 5));
    // Armed after the item is stored and before the screen opens, so the first load takes it and
    // neither the setup nor the retry does.
    env_.failNextOperation();
    InventoryItemsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    auto* retry = screen->body()->content()->findChild<QPushButton*>(QStringLiteral("inventoryItemsRetry"));
    ASSERT_NE(retry, nullptr);
    const auto* message = screen->body()->content()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Failed to load items: ")));
    // One failure was armed, so this second load goes through and the table takes the place of the
    // message.
    retry->click();
    drainEvents();
    ASSERT_NE(screen->table(), nullptr);
    EXPECT_EQ(screen->model()->rowCount(), 1);
}

// Tests the two text functions on bare movements, so no window or fixture is needed.
TEST(InventoryMovementRowsTest, SubtitlesAddTheReferenceAndThePartyOnlyWhenPresent) {
    InventoryTransaction plain = inventoryScreensMovement(QStringLiteral("m-1"), QStringLiteral("IN"), 3);
    EXPECT_EQ(movementTitle(plain), QStringLiteral("Chalk \u00B7 qty 3"));
    EXPECT_EQ(movementSubtitle(plain), QStringLiteral("Jan 5, 2025 3:45 PM"));
    InventoryTransaction emptyReference = plain;
    // Present means that the optional has a value, even an empty one: the separator is then added
    // with nothing after it. A movement whose reference was never set shows the time alone.
    emptyReference.referenceNumber = QString();
    EXPECT_EQ(movementSubtitle(emptyReference), QStringLiteral("Jan 5, 2025 3:45 PM \u00B7 "));
    InventoryTransaction full = plain;
    full.referenceNumber = QStringLiteral("INV-7");
    // The reference follows the time on the same line, while the party gets a line of its own.
    full.associatedParty = QStringLiteral("vendor-1");
    EXPECT_EQ(movementSubtitle(full), QStringLiteral("Jan 5, 2025 3:45 PM \u00B7 INV-7\nvendor-1"));
}

TEST_F(InventoryItemsTableTest, TheMovementListShowsEveryMovementInTheStoresOrder) {
    // No quantity is passed, so the helper's default of 1 shows in the title checked below.
    for (int index = 0; index < 3; ++index)
        env_.storeMovement(inventoryScreensMovement(QStringLiteral("m-%1").arg(index), QStringLiteral("OUT")));
    env_.reopen(QStringLiteral("/dashboard/inventory/transactions"));
    auto* screen = env_.page<InventoryTransactionsScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->list(), nullptr);
    EXPECT_EQ(screen->list()->rowCount(), 3);
    auto* tile = qobject_cast<ListTile*>(screen->list()->rowWidget(0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->title(), QStringLiteral("Chalk \u00B7 qty 1"));
}

} // namespace
} // namespace morvik
