/*
 * Turns the inventory records into readable text. Each method starts a `RecordText` with the
 * type's name, adds the fields one by one as name and value, and takes the finished text at the
 * end. The order of the calls sets the order of the fields. The names are plain literals that the
 * compiler does not compare with the members, so a renamed or new field has to be followed up here
 * by hand.
 */
#include "app/features/inventory/domain/inventory_records.h"

#include "app/core/utils/record_text.h"

namespace morvik {

// `openingStock` and `currentStock` are separate figures: `moveStock` rewrites just the latter, so
// they differ once goods have moved.
QString InventoryItem::toString() const {
    return RecordText{QStringLiteral("InventoryItem"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("name", name)
        .add("code", code)
        .add("barcode", barcode)
        .add("category", category)
        .add("unit", unit)
        .add("supplier", supplier)
        .add("purchasePrice", purchasePrice)
        .add("sellingPrice", sellingPrice)
        .add("openingStock", openingStock)
        .add("currentStock", currentStock)
        .add("minStock", minStock)
        .add("location", location)
        .add("description", description)
        .add("status", status)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

// Activity is a flag here and for vendors, whereas an item carries a `status` text.
QString InventoryCategory::toString() const {
    return RecordText{QStringLiteral("InventoryCategory"), {}}
        .add("id", id)
        .add("name", name)
        .add("description", description)
        .add("schoolId", schoolId)
        .add("isActive", isActive)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

// Includes the contact person, phone, email and address, so the text holds personal details
// wherever it is written.
QString InventoryVendor::toString() const {
    return RecordText{QStringLiteral("InventoryVendor"), {}}
        .add("id", id)
        .add("name", name)
        .add("contactPerson", contactPerson)
        .add("phone", phone)
        .add("email", email)
        .add("address", address)
        .add("schoolId", schoolId)
        .add("isActive", isActive)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

// `itemName` is the name `moveStock` copied from the stored item at posting time, so an old
// movement may show a name the item no longer has.
QString InventoryTransaction::toString() const {
    return RecordText{QStringLiteral("InventoryTransaction"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("itemId", itemId)
        .add("itemName", itemName)
        .add("transactionType", transactionType)
        .add("quantity", quantity)
        .add("transactionDate", transactionDate)
        .add("associatedParty", associatedParty)
        .add("referenceNumber", referenceNumber)
        .add("remarks", remarks)
        .add("condition", condition)
        .add("createdAt", createdAt)
        .text();
}

// A purchase line shows no id or school of its own; those stand in the text of its
// `PurchaseEntry`.
QString PurchaseItem::toString() const {
    return RecordText{QStringLiteral("PurchaseItem"), {}}
        .add("itemId", itemId)
        .add("itemName", itemName)
        .add("quantity", quantity)
        .add("unitPrice", unitPrice)
        .text();
}

// `totalAmount` is shown as held in the record and is not summed from `items` here.
QString PurchaseEntry::toString() const {
    return RecordText{QStringLiteral("PurchaseEntry"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("vendorId", vendorId)
        .add("invoiceNumber", invoiceNumber)
        .add("purchaseDate", purchaseDate)
        .add("items", items)
        .add("totalAmount", totalAmount)
        .add("remarks", remarks)
        .add("status", status)
        .add("createdAt", createdAt)
        .text();
}

} // namespace morvik
