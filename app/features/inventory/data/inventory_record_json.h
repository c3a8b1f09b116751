#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/inventory/domain/inventory_records.h"

namespace morvik {

class DocumentSnapshot;

// The stored forms of the inventory records: every key in the record's order, an absent optional value
// as null. Reading is strict: a required field missing, null or of another type fails the record; a
// field with a default ("status", "isActive") takes it when absent or null; any number reads as a real
// and a real as a whole number cut toward zero; a date is ISO-8601 text (a timestamp is refused).
Json inventoryItemToJson(const InventoryItem& item);
FailureOr<InventoryItem> inventoryItemFromJson(const Json& json);
Json inventoryCategoryToJson(const InventoryCategory& category);
FailureOr<InventoryCategory> inventoryCategoryFromJson(const Json& json);
Json inventoryVendorToJson(const InventoryVendor& vendor);
FailureOr<InventoryVendor> inventoryVendorFromJson(const Json& json);
Json inventoryTransactionToJson(const InventoryTransaction& transaction);
FailureOr<InventoryTransaction> inventoryTransactionFromJson(const Json& json);
Json purchaseItemToJson(const PurchaseItem& line);
FailureOr<PurchaseItem> purchaseItemFromJson(const Json& json);
Json purchaseEntryToJson(const PurchaseEntry& entry);
FailureOr<PurchaseEntry> purchaseEntryFromJson(const Json& json);

// A stored document as its record, read as its JSON form would be with the document's own id as "id"
// (whatever the stored "id" says), without making the JSON form first.
FailureOr<InventoryItem> inventoryItemFromDocument(const DocumentSnapshot& document);
FailureOr<InventoryCategory> inventoryCategoryFromDocument(const DocumentSnapshot& document);
FailureOr<InventoryVendor> inventoryVendorFromDocument(const DocumentSnapshot& document);
FailureOr<InventoryTransaction> inventoryTransactionFromDocument(const DocumentSnapshot& document);
FailureOr<PurchaseEntry> purchaseEntryFromDocument(const DocumentSnapshot& document);

} // namespace morvik
