// Renders the inventory screens to PNG files, for a person to look at.
// Usage: inventory_screenshots <output folder>
//   inventory_<screen>_<theme>_<width>.png, in the light and dark themes at 1000 and 600 pixels wide, over a
//   small school's stores: the dashboard with its low-stock alerts, the item table, the workflow screen after an issue,
//   the goods-receive form with its recent movements, and the "New Purchase" dialog refusing a price of "12x".
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/presentation/inventory_items_screen.h"
#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"
#include "app/features/inventory/presentation/inventory_workflow_screen.h"
#include "app/features/inventory/presentation/purchase_entries_screen.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/screenshots.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <functional>

using namespace morvik;
using morvik::testing::drainEvents;
using morvik::testing::saveScreenshot;

namespace {

// Fills an in-memory store with a small inventory, then opens the app's own screens through a
// router and saves each as four images. main seeds one InventoryScreenshotEnvironment and hands it
// to shootScreen with a location and a callback that types into the opened page before it is
// captured. The callback returns a dialog to capture, or null for the whole window. Since the
// environment is shared, whatever a callback posts stays in the store for the screens after it, so
// the order of the calls in main affects the pictures.
const QString shotSchool = QStringLiteral("A");

// Takes a day of June 2026, so the day must lie within 1 to 30 for the date to be valid.
// shotTime(20) gives 10:00 on 20 June, and shotTime(12, 11) gives 11:00 on 12 June.
QDateTime shotTime(int day, int hour = 10) {
    return QDateTime(QDate(2026, 6, day), QTime(hour, 0));
}

// An inventory manager of school A on 20 June 2026 at the inventory's screens, over a rule-less in-memory cloud.
class InventoryScreenshotEnvironment : public morvik::testing::RoutedScreens {
public:
    // The base class is built before the clock member exists, so start() is called in the body,
    // where the clock is ready and its address can be handed to the provider.
    InventoryScreenshotEnvironment()
        : RoutedScreens(AppUser{.uid = QStringLiteral("store-1"),
                                .firstName = QStringLiteral("Ravi"),
                                .role = UserRole::inventoryManager,
                                .schoolId = shotSchool}) {
        // These overrides replace what would vary between runs or need a real sign-in: the offline
        // bootstrap is null, the time comes from the fixed clock, and the effective school is the
        // one the seeded records carry.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock),
               effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return shotSchool; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   // The router knows just the inventory routes and a plain label page at /idle,
                   // where it starts. The empty redirect leaves each requested location unchanged.
                   return std::make_shared<AppRouter>(
                       std::vector<Route>{inventoryArea(ref.container()),
                                          morvik::testing::locationLabelRoute(QStringLiteral("/idle"))},
                       AppRouter::Redirect{}, QStringLiteral("/idle"));
               })});
    }

    // Inventory records are nested below the school's own document, so a record written elsewhere
    // would not belong to this school's collections.
    CollectionReference school(const QString& collection) {
        return documents().collection(collections::schools).doc(shotSchool).collection(collection);
    }
    // Opening and current stock both get the same figure, and one price serves for buying and
    // selling. An item is low when its stock falls short of the minimum given here.
    void addItem(const char* id, const char* code, const char* name, const char* category, const char* unit,
                 qint64 stock, qint64 minimum, double price) {
        InventoryItem item;
        item.id = QString::fromUtf8(id);
        item.schoolId = shotSchool;
        item.code = QString::fromUtf8(code);
        item.name = QString::fromUtf8(name);
        item.category = QString::fromUtf8(category);
        item.unit = QString::fromUtf8(unit);
        item.purchasePrice = price;
        item.sellingPrice = price;
        item.openingStock = stock;
        item.currentStock = stock;
        item.minStock = minimum;
        item.createdAt = PreciseDateTime(shotTime(1));
        item.updatedAt = item.createdAt;
        (void)school(collections::inventoryItems).doc(item.id).set(documentMapFromJson(inventoryItemToJson(item)));
    }
    // Writes the history row alone and leaves the item's stock as addItem set it. A receipt of 20
    // reams therefore does not raise the 40 already stored, so the stock figures passed to addItem
    // must be the final ones.
    void addMovement(const char* id, const char* itemId, const char* itemName, const char* type, qint64 quantity,
                     int day, const char* reference) {
        InventoryTransaction movement;
        movement.id = QString::fromUtf8(id);
        movement.schoolId = shotSchool;
        movement.itemId = QString::fromUtf8(itemId);
        movement.itemName = QString::fromUtf8(itemName);
        movement.transactionType = QString::fromUtf8(type);
        movement.quantity = quantity;
        movement.transactionDate = PreciseDateTime(shotTime(day, 11));
        movement.referenceNumber = QString::fromUtf8(reference);
        movement.createdAt = movement.transactionDate;
        (void)school(collections::inventoryTransactions)
            .doc(movement.id)
            .set(documentMapFromJson(inventoryTransactionToJson(movement)));
    }
    void addVendor(const char* id, const char* name, const char* contact, const char* phone, const char* email) {
        InventoryVendor vendor;
        vendor.id = QString::fromUtf8(id);
        vendor.name = QString::fromUtf8(name);
        vendor.contactPerson = QString::fromUtf8(contact);
        vendor.phone = QString::fromUtf8(phone);
        vendor.email = QString::fromUtf8(email);
        vendor.schoolId = shotSchool;
        vendor.createdAt = PreciseDateTime(shotTime(1));
        vendor.updatedAt = vendor.createdAt;
        (void)school(collections::inventoryVendors)
            .doc(vendor.id)
            .set(documentMapFromJson(inventoryVendorToJson(vendor)));
    }

    // Stands two days after the latest seeded movement, that of 18 June, so the seeded rows lie in
    // the past and dates look the same on each run.
    ManualClock clock{shotTime(20)};
};

// Each screen at each width and theme: the page opened afresh, `arrange` run on it, then the shot (of the
// window, or of the dialog `arrange` gives).
bool shootScreen(InventoryScreenshotEnvironment& env, const QDir& out, const QString& name, const QString& location,
                 const std::function<QWidget*(QWidget&)>& arrange, int height = 900) {
    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            // Applied before the window is built, so that its widgets are created under the theme
            // being captured.
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            RouterPageStack window(env.container().read(appRouterProvider));
            window.resize(width, height);
            window.show();
            // The router outlives each window and still points at the location of the previous
            // shot. Leaving for /idle first makes the next go() a real change of location, which
            // opens a new page without the text typed for the last shot.
            env.go(QStringLiteral("/idle"));
            env.go(location);
            // Without a page there is nothing to arrange, so the remaining widths and themes of
            // this screen are given up too.
            if (!window.currentPage()) return false;
            // Null means the callback only changed the page. Events are drained afterwards so that
            // pending updates and layout reach the widgets before they are captured.
            QWidget* shown = arrange(*window.currentPage());
            drainEvents();
            // The two-argument arg() fills %1 and %2 in one pass and the last call fills %3,
            // giving for example inventory_items_dark_600.png.
            const QString path =
                out.filePath(QStringLiteral("inventory_%1_%2_%3.png").arg(name, dark ? "dark" : "light").arg(width));
            ok &= saveScreenshot(shown ? *shown : static_cast<QWidget&>(window), path);
            // The cast yields null for a null pointer, so this applies just to shots of a dialog.
            // The dialog is dismissed while its window still exists, as the window is destroyed at
            // the end of this pass.
            if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
            drainEvents();
        }
    }
    // A failed save clears the flag without stopping the loop, so the other images of the screen
    // are still written.
    return ok;
}

} // namespace

// The application object comes first because Qt needs it before any widget is made, and it is
// destroyed last, after the environment.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> out = morvik::testing::screenshotFolder(argc, argv);
    if (!out) return 2;

    InventoryScreenshotEnvironment env;
    // Chalk (4 of 10), beakers (2 of 6) and footballs (0 of 2) are below their minimum, which
    // gives the alerts three rows including an empty stock. The other three items are well above
    // theirs.
    env.addItem("i-01", "ST-CHK", "White chalk", "Stationery", "Boxes", 4, 10, 45);
    env.addItem("i-02", "ST-DST", "Board duster", "Stationery", "Pieces", 18, 5, 60);
    env.addItem("i-03", "LB-BKR", "Glass beaker 250 ml", "Laboratory", "Pieces", 2, 6, 120.5);
    env.addItem("i-04", "UN-TIE", "School tie", "Uniforms", "Pieces", 75, 20, 85);
    env.addItem("i-05", "ST-A4P", "A4 paper ream", "Stationery", "Reams", 40, 15, 240);
    env.addItem("i-06", "SP-FBL", "Football", "Sports", "Pieces", 0, 2, 650);
    env.addVendor("v-1", "Sharma Stationers", "Anil Sharma", "98450 12345", "orders@sharmastationers.in");
    env.addVendor("v-2", "Lab Supplies Co.", "Meera Iyer", "80 2345 6789", "sales@labsupplies.in");
    env.addMovement("m-01", "i-05", "A4 paper ream", "IN", 20, 12, "INV-1044");
    env.addMovement("m-02", "i-01", "White chalk", "IN", 10, 14, "GRN-17");
    env.addMovement("m-03", "i-04", "School tie", "OUT", 5, 15, "");
    env.addMovement("m-04", "i-02", "Board duster", "IN", 12, 18, "GRN-18");

    bool ok = true;
    // Taken before any callback has posted something, so it shows the seeded figures. The height
    // of 1500 replaces the default 900 to fit more of this longer page. The &= operator does not
    // short-circuit, so later screens are still shot after a failure.
    ok &= shootScreen(
        env, *out, QStringLiteral("dashboard"), QStringLiteral("/dashboard/inventory"),
        [](QWidget&) -> QWidget* { return nullptr; }, 1500);
    ok &= shootScreen(env, *out, QStringLiteral("items"), QStringLiteral("/dashboard/inventory/items"),
                      [](QWidget&) -> QWidget* { return nullptr; });
    // Runs once per image, so the issue of one tie is posted four times against the same store,
    // starting from a stock of 75.
    ok &= shootScreen(env, *out, QStringLiteral("workflow"), QStringLiteral("/dashboard/inventory/workflow"),
                      [](QWidget& page) -> QWidget* {
                          auto* desk = qobject_cast<InventoryWorkflowScreen*>(&page);
                          if (!desk) return nullptr;
                          desk->chooseItem(QStringLiteral("i-04"));
                          desk->quantityField()->setText(QStringLiteral("1"));
                          desk->partyField()->setText(QStringLiteral("Class 7B"));
                          desk->movementChoice()->setCurrentIndex(2);
                          // Setting the index from code does not emit activated, which Qt reserves
                          // for a choice made by the user. It is emitted by hand so that slots
                          // connected to it run as they would after a click.
                          Q_EMIT desk->movementChoice()->activated(2);
                          desk->postButton()->click();
                          // Lets the posting's queued work finish before the summary is asked for.
                          drainEvents();
                          desk->summaryButton()->click();
                          return nullptr;
                      });
    // The form is filled in but not submitted, so these four shots add no receipt to the store.
    ok &= shootScreen(env, *out, QStringLiteral("goods_receive"), QStringLiteral("/dashboard/inventory/goods-receive"),
                      [](QWidget& page) -> QWidget* {
                          auto* form = qobject_cast<InventoryStockOpsScreen*>(&page);
                          if (!form) return nullptr;
                          form->chooseItem(QStringLiteral("i-03"));
                          form->quantityField()->setText(QStringLiteral("12"));
                          form->referenceField()->setText(QStringLiteral("GRN-19"));
                          return nullptr;
                      });
    ok &= shootScreen(env, *out, QStringLiteral("purchase_dialog"), QStringLiteral("/dashboard/inventory/purchases"),
                      [](QWidget& page) -> QWidget* {
                          auto* purchases = qobject_cast<PurchaseEntriesScreen*>(&page);
                          if (!purchases) return nullptr;
                          FormDialog* dialog = purchases->openNewPurchaseDialog();
                          if (!dialog) return nullptr;
                          // Fields are found by their visible label at any depth in the dialog.
                          // The texts must match exactly, since a renamed label would leave its
                          // field empty without an error.
                          for (MorvikTextField* field : dialog->findChildren<MorvikTextField*>()) {
                              if (field->label() == QStringLiteral("Quantity")) field->setText(QStringLiteral("6"));
                              if (field->label() == QStringLiteral("Unit price")) field->setText(QStringLiteral("12x"));
                              if (field->label() == QStringLiteral("Invoice no."))
                                  field->setText(QStringLiteral("SS-2291"));
                          }
                          dialog->button(QStringLiteral("Save"))->click();
                          // Returning the dialog makes it the subject of the shot, with the
                          // refused price still showing, and lets shootScreen dismiss it
                          // afterwards.
                          return dialog;
                      });
    // These screens need no input. Each braced pair decays to two const char pointers, so all four
    // have one type and can form a single list despite their different text lengths.
    for (const auto& [name, location] : {std::pair{"low_stock", "/dashboard/inventory/low-stock"},
                                         std::pair{"reports", "/dashboard/inventory/reports"},
                                         std::pair{"transactions", "/dashboard/inventory/transactions"},
                                         std::pair{"vendors", "/dashboard/inventory/vendors"}})
        ok &= shootScreen(env, *out, QString::fromLatin1(name), QString::fromLatin1(location),
                          [](QWidget&) -> QWidget* { return nullptr; });
    // Neither number fits its field in the record: the price is a double and "abc" is no number,
    // while the stock is a whole number and 2.5 is not. Saving shows how the form answers both at
    // once.
    ok &= shootScreen(env, *out, QStringLiteral("item_form"), QStringLiteral("/dashboard/inventory/items/new"),
                      [](QWidget& page) -> QWidget* {
                          auto* form = qobject_cast<InventoryItemFormScreen*>(&page);
                          if (!form) return nullptr;
                          form->field(QStringLiteral("Item Name"))->setText(QStringLiteral("Whiteboard marker"));
                          form->field(QStringLiteral("Purchase Price"))->setText(QStringLiteral("abc"));
                          form->field(QStringLiteral("Opening Stock"))->setText(QStringLiteral("2.5"));
                          form->saveButton()->click();
                          return nullptr;
                      });
    // Exit code 0 means that every image was saved, 1 that a page did not open or a save failed,
    // and 2, returned earlier, that no output folder was available.
    return ok ? 0 : 1;
}
