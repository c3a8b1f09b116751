#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// The inventory's collections are kept under their school's document: schools/<school>/<collection>.
inline const QString inventoryItems = QStringLiteral("inventory_items");
inline const QString inventoryCategories = QStringLiteral("inventory_categories");
inline const QString inventoryVendors = QStringLiteral("inventory_vendors");
inline const QString inventoryTransactions = QStringLiteral("inventory_transactions");
inline const QString inventoryUnits = QStringLiteral("inventory_units");
inline const QString inventoryWarehouses = QStringLiteral("inventory_warehouses");
inline const QString purchaseEntries = QStringLiteral("purchase_entries");
inline const QString inventoryFixedAssets = QStringLiteral("inventory_fixed_assets");
} // namespace collections

// The school's stores, kept under the school's document, and its fixed-asset register.
CollectionSpecs inventoryCollections();

} // namespace morvik
