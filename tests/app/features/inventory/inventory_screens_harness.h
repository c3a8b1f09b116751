#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtWidgets/QPushButton>

#include <optional>

// Header only: the inventory's screen tests share it.
namespace morvik::testing {

inline const QString inventoryScreensSchool = QStringLiteral("school-a");

inline AppUser inventoryScreensManager() {
    return AppUser{
        .uid = QStringLiteral("store-1"), .role = UserRole::inventoryManager, .schoolId = inventoryScreensSchool};
}

// An item of school A: `name` with code "C-<id>", unit "Boxes", category "Stationery", price 12.
inline InventoryItem inventoryScreensItem(const QString& id, const QString& name, qint64 stock, qint64 minimum) {
    InventoryItem item;
    item.id = id;
    item.schoolId = inventoryScreensSchool;
    item.name = name;
    item.code = QStringLiteral("C-") + id;
    item.category = QStringLiteral("Stationery");
    item.unit = QStringLiteral("Boxes");
    item.purchasePrice = 12;
    item.sellingPrice = 15;
    item.openingStock = stock;
    item.currentStock = stock;
    item.minStock = minimum;
    item.createdAt = PreciseDateTime(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    item.updatedAt = item.createdAt;
    return item;
}

inline InventoryTransaction inventoryScreensMovement(const QString& id, const QString& type, qint64 quantity = 1) {
    InventoryTransaction movement;
    movement.id = id;
    movement.schoolId = inventoryScreensSchool;
    movement.itemId = QStringLiteral("i-1");
    movement.itemName = QStringLiteral("Chalk");
    movement.transactionType = type;
    movement.quantity = quantity;
    movement.transactionDate = PreciseDateTime(QDateTime(QDate(2025, 1, 5), QTime(15, 45)));
    movement.createdAt = movement.transactionDate;
    return movement;
}

// The inventory's area of the program (its routes as the shell builds them, and an idle page outside it)
// for an inventory manager of school A, on the in-memory database under the application's access rules;
// the clock stands on 1 June 2026 at 09:00.
class InventoryScreens : public RuledDocuments, public RoutedScreens {
public:
    explicit InventoryScreens(std::optional<AppUser> user = inventoryScreensManager(),
                              std::optional<QString> school = inventoryScreensSchool)
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&deskClock),
               effectiveSchoolIdProvider.overrideWith([school](Ref&) -> std::optional<QString> { return school; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   return std::make_shared<AppRouter>(
                       std::vector<Route>{inventoryArea(ref.container()), locationLabelRoute(QStringLiteral("/idle"))},
                       AppRouter::Redirect{}, QStringLiteral("/idle"));
               })});
        showWindow();
        drainEvents();
    }

    CollectionReference schoolCollection(const QString& name) const {
        return service().collection(collections::schools).doc(inventoryScreensSchool).collection(name);
    }
    void storeItem(const InventoryItem& item) {
        ASSERT_TRUE(schoolCollection(collections::inventoryItems)
                        .doc(item.id)
                        .set(documentMapFromJson(inventoryItemToJson(item))));
    }
    void storeMovement(const InventoryTransaction& movement) {
        ASSERT_TRUE(schoolCollection(collections::inventoryTransactions)
                        .doc(movement.id)
                        .set(documentMapFromJson(inventoryTransactionToJson(movement))));
    }
    void storeVendor(const InventoryVendor& vendor) {
        ASSERT_TRUE(schoolCollection(collections::inventoryVendors)
                        .doc(vendor.id)
                        .set(documentMapFromJson(inventoryVendorToJson(vendor))));
    }
    std::vector<DocumentSnapshot> stored(const QString& name) const {
        auto snapshot = schoolCollection(name).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? std::vector<DocumentSnapshot>(snapshot->begin(), snapshot->end())
                        : std::vector<DocumentSnapshot>();
    }
    qint64 stockOf(const QString& itemId) const {
        const auto read = schoolCollection(collections::inventoryItems).doc(itemId).get();
        return read && read->exists() ? read->get("currentStock").toInteger() : -1;
    }
    // Opens `location` with its lists read afresh: the pages before it are gone, and their lists with them.
    void reopen(const QString& location) {
        go(QStringLiteral("/idle"));
        go(location);
    }
    // The next read, query or commit of the database fails.
    void failNextOperation() {
        ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"), QStringLiteral("Store offline"));
    }

    ManualClock deskClock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
};

// Types `text` into `field` as a user would.
inline void typeInto(MorvikTextField& field, const QString& text) {
    field.setText(text);
}

// Clicks the dialog's action labelled `label` and lets the events run.
inline void clickDialogButton(FormDialog& dialog, const QString& label) {
    QPushButton* button = dialog.button(label);
    ASSERT_NE(button, nullptr) << label.toStdString();
    button->click();
    drainEvents();
}

} // namespace morvik::testing
