#include "app/features/inventory/data/inventory_record_json.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

Json inventoryTimeText(const PreciseDateTime& time) {
    return toStd(isoDateTimeText(time));
}

// A default taken when the field is absent or null; a field of another type is still a wrong field.
QString inventoryTextOr(JsonFieldReader& fields, const char* key, const QString& fallback) {
    return fields.optionalText(key).value_or(fallback);
}

FailureOr<Json> inventoryObject(const Json& json, const char* record) {
    if (!json.is_object()) return GenericFailure(QStringLiteral("%1 is not an object").arg(QLatin1String(record)));
    return json;
}

} // namespace

Json inventoryItemToJson(const InventoryItem& item) {
    return Json{{"id", toStd(item.id)},
                {"schoolId", toStd(item.schoolId)},
                {"name", toStd(item.name)},
                {"code", toStd(item.code)},
                {"barcode", textOrNull(item.barcode)},
                {"category", toStd(item.category)},
                {"unit", toStd(item.unit)},
                {"supplier", textOrNull(item.supplier)},
                {"purchasePrice", item.purchasePrice},
                {"sellingPrice", item.sellingPrice},
                {"openingStock", item.openingStock},
                {"currentStock", item.currentStock},
                {"minStock", item.minStock},
                {"location", textOrNull(item.location)},
                {"description", textOrNull(item.description)},
                {"status", toStd(item.status)},
                {"createdAt", inventoryTimeText(item.createdAt)},
                {"updatedAt", inventoryTimeText(item.updatedAt)}};
}

FailureOr<InventoryItem> inventoryItemFromJson(const Json& json) {
    if (auto object = inventoryObject(json, "An inventory item"); !object) return object.error();
    JsonFieldReader fields(json, FieldReadMode::strict);
    InventoryItem item;
    item.id = fields.requiredText("id");
    item.schoolId = fields.requiredText("schoolId");
    item.name = fields.requiredText("name");
    item.code = fields.requiredText("code");
    item.barcode = fields.optionalText("barcode");
    item.category = fields.requiredText("category");
    item.unit = fields.requiredText("unit");
    item.supplier = fields.optionalText("supplier");
    item.purchasePrice = fields.requiredNumber("purchasePrice");
    item.sellingPrice = fields.requiredNumber("sellingPrice");
    item.openingStock = fields.requiredInteger("openingStock", RealNumbers::cutToWhole);
    item.currentStock = fields.requiredInteger("currentStock", RealNumbers::cutToWhole);
    item.minStock = fields.requiredInteger("minStock", RealNumbers::cutToWhole);
    item.location = fields.optionalText("location");
    item.description = fields.optionalText("description");
    item.status = inventoryTextOr(fields, "status", QStringLiteral("Active"));
    item.createdAt = fields.requiredPreciseTime("createdAt");
    item.updatedAt = fields.requiredPreciseTime("updatedAt");
    return fields.result(std::move(item));
}

Json inventoryCategoryToJson(const InventoryCategory& category) {
    return Json{{"id", toStd(category.id)},
                {"name", toStd(category.name)},
                {"description", toStd(category.description)},
                {"schoolId", toStd(category.schoolId)},
                {"isActive", category.isActive},
                {"createdAt", inventoryTimeText(category.createdAt)},
                {"updatedAt", inventoryTimeText(category.updatedAt)}};
}

FailureOr<InventoryCategory> inventoryCategoryFromJson(const Json& json) {
    if (auto object = inventoryObject(json, "An inventory category"); !object) return object.error();
    JsonFieldReader fields(json, FieldReadMode::strict);
    InventoryCategory category;
    category.id = fields.requiredText("id");
    category.name = fields.requiredText("name");
    category.description = fields.requiredText("description");
    category.schoolId = fields.requiredText("schoolId");
    category.isActive = fields.flag("isActive", true);
    category.createdAt = fields.requiredPreciseTime("createdAt");
    category.updatedAt = fields.requiredPreciseTime("updatedAt");
    return fields.result(std::move(category));
}

Json inventoryVendorToJson(const InventoryVendor& vendor) {
    return Json{{"id", toStd(vendor.id)},
                {"name", toStd(vendor.name)},
                {"contactPerson", toStd(vendor.contactPerson)},
                {"phone", toStd(vendor.phone)},
                {"email", toStd(vendor.email)},
                {"address", toStd(vendor.address)},
                {"schoolId", toStd(vendor.schoolId)},
                {"isActive", vendor.isActive},
                {"createdAt", inventoryTimeText(vendor.createdAt)},
                {"updatedAt", inventoryTimeText(vendor.updatedAt)}};
}

FailureOr<InventoryVendor> inventoryVendorFromJson(const Json& json) {
    if (auto object = inventoryObject(json, "An inventory vendor"); !object) return object.error();
    JsonFieldReader fields(json, FieldReadMode::strict);
    InventoryVendor vendor;
    vendor.id = fields.requiredText("id");
    vendor.name = fields.requiredText("name");
    vendor.contactPerson = fields.requiredText("contactPerson");
    vendor.phone = fields.requiredText("phone");
    vendor.email = fields.requiredText("email");
    vendor.address = fields.requiredText("address");
    vendor.schoolId = fields.requiredText("schoolId");
    vendor.isActive = fields.flag("isActive", true);
    vendor.createdAt = fields.requiredPreciseTime("createdAt");
    vendor.updatedAt = fields.requiredPreciseTime("updatedAt");
    return fields.result(std::move(vendor));
}

Json inventoryTransactionToJson(const InventoryTransaction& transaction) {
    return Json{{"id", toStd(transaction.id)},
                {"schoolId", toStd(transaction.schoolId)},
                {"itemId", toStd(transaction.itemId)},
                {"itemName", toStd(transaction.itemName)},
                {"transactionType", toStd(transaction.transactionType)},
                {"quantity", transaction.quantity},
                {"transactionDate", inventoryTimeText(transaction.transactionDate)},
                {"associatedParty", textOrNull(transaction.associatedParty)},
                {"referenceNumber", textOrNull(transaction.referenceNumber)},
                {"remarks", textOrNull(transaction.remarks)},
                {"condition", textOrNull(transaction.condition)},
                {"createdAt", inventoryTimeText(transaction.createdAt)}};
}

FailureOr<InventoryTransaction> inventoryTransactionFromJson(const Json& json) {
    if (auto object = inventoryObject(json, "An inventory movement"); !object) return object.error();
    JsonFieldReader fields(json, FieldReadMode::strict);
    InventoryTransaction transaction;
    transaction.id = fields.requiredText("id");
    transaction.schoolId = fields.requiredText("schoolId");
    transaction.itemId = fields.requiredText("itemId");
    transaction.itemName = fields.requiredText("itemName");
    transaction.transactionType = fields.requiredText("transactionType");
    transaction.quantity = fields.requiredInteger("quantity", RealNumbers::cutToWhole);
    transaction.transactionDate = fields.requiredPreciseTime("transactionDate");
    transaction.associatedParty = fields.optionalText("associatedParty");
    transaction.referenceNumber = fields.optionalText("referenceNumber");
    transaction.remarks = fields.optionalText("remarks");
    transaction.condition = fields.optionalText("condition");
    transaction.createdAt = fields.requiredPreciseTime("createdAt");
    return fields.result(std::move(transaction));
}

Json purchaseItemToJson(const PurchaseItem& line) {
    return Json{{"itemId", toStd(line.itemId)},
                {"itemName", toStd(line.itemName)},
                {"quantity", line.quantity},
                {"unitPrice", line.unitPrice}};
}

FailureOr<PurchaseItem> purchaseItemFromJson(const Json& json) {
    if (auto object = inventoryObject(json, "A purchase line"); !object) return object.error();
    JsonFieldReader fields(json, FieldReadMode::strict);
    PurchaseItem line;
    line.itemId = fields.requiredText("itemId");
    line.itemName = fields.requiredText("itemName");
    line.quantity = fields.requiredInteger("quantity", RealNumbers::cutToWhole);
    line.unitPrice = fields.requiredNumber("unitPrice");
    return fields.result(std::move(line));
}

Json purchaseEntryToJson(const PurchaseEntry& entry) {
    Json lines = Json::array();
    for (const PurchaseItem& line : entry.items)
        lines.push_back(purchaseItemToJson(line));
    return Json{{"id", toStd(entry.id)},
                {"schoolId", toStd(entry.schoolId)},
                {"vendorId", toStd(entry.vendorId)},
                {"invoiceNumber", toStd(entry.invoiceNumber)},
                {"purchaseDate", inventoryTimeText(entry.purchaseDate)},
                {"items", std::move(lines)},
                {"totalAmount", entry.totalAmount},
                {"remarks", toStd(entry.remarks)},
                {"status", toStd(entry.status)},
                {"createdAt", inventoryTimeText(entry.createdAt)}};
}

FailureOr<PurchaseEntry> purchaseEntryFromJson(const Json& json) {
    if (auto object = inventoryObject(json, "A purchase"); !object) return object.error();
    JsonFieldReader fields(json, FieldReadMode::strict);
    PurchaseEntry entry;
    entry.id = fields.requiredText("id");
    entry.schoolId = fields.requiredText("schoolId");
    entry.vendorId = fields.requiredText("vendorId");
    entry.invoiceNumber = fields.requiredText("invoiceNumber");
    entry.purchaseDate = fields.requiredPreciseTime("purchaseDate");
    fields.expect("items", FieldKind::list);
    entry.totalAmount = fields.requiredNumber("totalAmount");
    entry.remarks = fields.requiredText("remarks");
    entry.status = inventoryTextOr(fields, "status", QStringLiteral("Completed"));
    entry.createdAt = fields.requiredPreciseTime("createdAt");
    if (auto failed = fields.result(0); !failed) return failed.error();
    const Json* lines = fields.value("items");
    if (!lines)
        return wrongFieldFailure(
            WrongField{QStringLiteral("items"), FieldKind::list,
                       json.contains("items") ? QStringLiteral("null") : QStringLiteral("missing")});
    for (const Json& each : *lines) {
        FailureOr<PurchaseItem> line = purchaseItemFromJson(each);
        if (!line) return line.error();
        entry.items.push_back(std::move(*line));
    }
    return entry;
}

} // namespace morvik
