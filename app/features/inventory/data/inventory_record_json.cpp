/*
 * Turns the inventory records into their JSON form and reads them back, either from JSON or from a
 * stored document. Each record has one reading template that takes the field reader as a
 * parameter, so both sources share the same fields and defaults; the two wrappers,
 * fromInventoryJson and fromInventoryDocument, choose the reader and where the id comes from. The
 * templates fill a whole record first and then ask the reader's result whether it may be used. A
 * purchase goes one level deeper: its own fields must prove right before its lines are read one by
 * one.
 */
#include "app/features/inventory/data/inventory_record_json.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Each time in these records is written through here, so the text that requiredPreciseTime has to
// read back is decided in one place.
Json inventoryTimeText(const PreciseDateTime& time) {
    return toStd(isoDateTimeText(time));
}

// A default taken when the field is absent or null; a field of another type is still a wrong field.
template <class Reader> QString inventoryTextOr(Reader& fields, const char* key, const QString& fallback) {
    return fields.optionalText(key).value_or(fallback);
}

// The record's name begins the message, as in "A purchase is not an object", so callers pass it
// with its article and in Latin-1 characters.
Failure notAnObject(const char* record) {
    return GenericFailure(QStringLiteral("%1 is not an object").arg(QLatin1String(record)));
}

// The fields of each record after its id, read alike from its JSON form and from its stored document.
template <class Reader> FailureOr<InventoryItem> readInventoryItem(Reader& fields, QString id) {
    // The required reads hand back plain values and not failures, so the item is filled to the end
    // whatever the fields hold; only fields.result at the bottom tells whether it may be used.
    InventoryItem item;
    item.id = std::move(id);
    item.schoolId = fields.requiredText("schoolId");
    item.name = fields.requiredText("name");
    item.code = fields.requiredText("code");
    item.barcode = fields.optionalText("barcode");
    item.category = fields.requiredText("category");
    item.unit = fields.requiredText("unit");
    item.supplier = fields.optionalText("supplier");
    // Prices are plain real numbers here, not Money, and are written back the same way.
    item.purchasePrice = fields.requiredNumber("purchasePrice");
    item.sellingPrice = fields.requiredNumber("sellingPrice");
    // Stock counts may be stored as reals and are cut toward zero: 7.9 reads as 7 and -2.5 as -2.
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

template <class Reader> FailureOr<InventoryCategory> readInventoryCategory(Reader& fields, QString id) {
    InventoryCategory category;
    category.id = std::move(id);
    category.name = fields.requiredText("name");
    category.description = fields.requiredText("description");
    category.schoolId = fields.requiredText("schoolId");
    // A category stored without the flag counts as active; only a stored false switches it off.
    category.isActive = fields.flag("isActive", true);
    category.createdAt = fields.requiredPreciseTime("createdAt");
    category.updatedAt = fields.requiredPreciseTime("updatedAt");
    return fields.result(std::move(category));
}

template <class Reader> FailureOr<InventoryVendor> readInventoryVendor(Reader& fields, QString id) {
    InventoryVendor vendor;
    vendor.id = std::move(id);
    vendor.name = fields.requiredText("name");
    // The contact details are required too: a vendor stored without an "email" key does not read,
    // so whatever writes vendors must put each of these keys in, as inventoryVendorToJson does.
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

template <class Reader> FailureOr<InventoryTransaction> readInventoryTransaction(Reader& fields, QString id) {
    InventoryTransaction transaction;
    transaction.id = std::move(id);
    transaction.schoolId = fields.requiredText("schoolId");
    transaction.itemId = fields.requiredText("itemId");
    transaction.itemName = fields.requiredText("itemName");
    // Read as free text, without a check against known types; what a type does to the stock is
    // decided where the movement is stored.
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

// A line has no id of its own, so this template takes the reader alone and can serve both a JSON
// line and a stored one.
template <class Reader> FailureOr<PurchaseItem> readPurchaseItem(Reader& fields) {
    PurchaseItem line;
    line.itemId = fields.requiredText("itemId");
    line.itemName = fields.requiredText("itemName");
    line.quantity = fields.requiredInteger("quantity", RealNumbers::cutToWhole);
    line.unitPrice = fields.requiredNumber("unitPrice");
    return fields.result(std::move(line));
}

// A purchase's lines, each an object read as a line: a JSON array or a stored list.
FailureOr<std::vector<PurchaseItem>> purchaseLinesOf(const Json& lines) {
    // The first line that fails ends the reading with its failure, so a purchase comes out with
    // all its lines in their stored order or not at all. An empty array gives an empty list, which
    // is no failure.
    std::vector<PurchaseItem> read;
    for (const Json& each : lines) {
        FailureOr<PurchaseItem> line = purchaseItemFromJson(each);
        if (!line) return line.error();
        read.push_back(std::move(*line));
    }
    return read;
}

// The same for a stored list, whose maps are read directly with the document reader, so a line
// follows the same rules as the purchase around it.
FailureOr<std::vector<PurchaseItem>> purchaseLinesOf(const DocumentValue& lines) {
    std::vector<PurchaseItem> read;
    for (const DocumentValue& each : lines.toList()) {
        // A stored list can hold values of other kinds, so each is checked before it is opened as
        // a map; the failure is worded as in purchaseItemFromJson.
        if (!each.isMap()) return notAnObject("A purchase line");
        DocumentTextTimeFieldReader fields(each.toMap(), FieldReadMode::strict);
        FailureOr<PurchaseItem> line = readPurchaseItem(fields);
        if (!line) return line.error();
        read.push_back(std::move(*line));
    }
    return read;
}

template <class Reader> FailureOr<PurchaseEntry> readPurchaseEntry(Reader& fields, QString id) {
    PurchaseEntry entry;
    entry.id = std::move(id);
    entry.schoolId = fields.requiredText("schoolId");
    entry.vendorId = fields.requiredText("vendorId");
    entry.invoiceNumber = fields.requiredText("invoiceNumber");
    entry.purchaseDate = fields.requiredPreciseTime("purchaseDate");
    // Only the kind of "items" is checked at this point, in its turn among the fields; the lines
    // are opened further down, once the purchase's own fields have proved right.
    fields.expect("items", FieldKind::list);
    const bool hasLines = fields.has("items");
    entry.totalAmount = fields.requiredNumber("totalAmount");
    entry.remarks = fields.requiredText("remarks");
    entry.status = inventoryTextOr(fields, "status", QStringLiteral("Completed"));
    entry.createdAt = fields.requiredPreciseTime("createdAt");
    // A wrong field already noted takes precedence and is returned by the next step; the missing
    // list is reported only when there is nothing else to report. Without this check the value of
    // "items" would be dereferenced below with no list there.
    if (!fields.wrongField() && !hasLines)
        return wrongFieldFailure(WrongField{QStringLiteral("items"), FieldKind::list, QStringLiteral("missing")});
    // The 0 is a throwaway value: result is called just for its failure, since the entry is not
    // complete until its lines have been read.
    if (auto read = fields.result(0); !read) return read.error();
    // The reader's type picks the overload: a JSON reader gives a Json array, a document reader a
    // DocumentValue list. The dereference relies on the checks above, so it must stay after them.
    FailureOr<std::vector<PurchaseItem>> lines = purchaseLinesOf(*fields.value("items"));
    if (!lines) return lines.error();
    entry.items = std::move(*lines);
    return entry;
}

// The JSON form's reader after its "id"; a record that is no object fails.
template <class Record, class Read>
FailureOr<Record> fromInventoryJson(const Json& json, const char* record, Read read) {
    // Has to come before the reader is built, as the reader looks up keys and an array or a number
    // has none.
    if (!json.is_object()) return notAnObject(record);
    JsonFieldReader fields(json, FieldReadMode::strict);
    // A missing "id" does not return here: the same reader goes on to the record's template, whose
    // result then fails.
    QString id = fields.requiredText("id");
    return read(fields, std::move(id));
}

// The document's own id is handed on and a stored "id" is not read. The reader is the one that
// takes times as text, to match the text that inventoryTimeText writes.
template <class Record, class Read>
FailureOr<Record> fromInventoryDocument(const DocumentSnapshot& document, Read read) {
    DocumentTextTimeFieldReader fields(document.data(), FieldReadMode::strict);
    return read(fields, document.id());
}

} // namespace

// An absent optional text, such as the barcode, is written as null and not left out; optionalText
// reads both as absent, so the item comes back the same.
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

// The flag is written even when it is true, so a stored category does not depend on the reader's
// default.
Json inventoryCategoryToJson(const InventoryCategory& category) {
    return Json{{"id", toStd(category.id)},
                {"name", toStd(category.name)},
                {"description", toStd(category.description)},
                {"schoolId", toStd(category.schoolId)},
                {"isActive", category.isActive},
                {"createdAt", inventoryTimeText(category.createdAt)},
                {"updatedAt", inventoryTimeText(category.updatedAt)}};
}

// A vendor has no optional values, so nothing here is written as null.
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

// The quantity is written as it stands, without a sign for the direction: an "OUT" of 5 is stored
// as 5, and the type alone tells that it lowers the stock.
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

// Just the quantity and the unit price are stored; a line's total has to be worked out from them,
// 4 at 12.5 making 50.
Json purchaseItemToJson(const PurchaseItem& line) {
    return Json{{"itemId", toStd(line.itemId)},
                {"itemName", toStd(line.itemName)},
                {"quantity", line.quantity},
                {"unitPrice", line.unitPrice}};
}

Json purchaseEntryToJson(const PurchaseEntry& entry) {
    // Started as an array on purpose: a default Json is null, so a purchase without lines would be
    // stored with a null "items", which readPurchaseEntry refuses.
    Json lines = Json::array();
    for (const PurchaseItem& line : entry.items)
        lines.push_back(purchaseItemToJson(line));
    // The total is stored as the entry gives it and is not summed from the lines, neither here nor
    // on reading, so whoever builds the entry must keep the two in step.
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

FailureOr<InventoryItem> inventoryItemFromJson(const Json& json) {
    return fromInventoryJson<InventoryItem>(json, "An inventory item", readInventoryItem<JsonFieldReader>);
}

FailureOr<InventoryCategory> inventoryCategoryFromJson(const Json& json) {
    return fromInventoryJson<InventoryCategory>(json, "An inventory category", readInventoryCategory<JsonFieldReader>);
}

FailureOr<InventoryVendor> inventoryVendorFromJson(const Json& json) {
    return fromInventoryJson<InventoryVendor>(json, "An inventory vendor", readInventoryVendor<JsonFieldReader>);
}

FailureOr<InventoryTransaction> inventoryTransactionFromJson(const Json& json) {
    return fromInventoryJson<InventoryTransaction>(json, "An inventory movement",
                                                   readInventoryTransaction<JsonFieldReader>);
}

// Does not go through fromInventoryJson, which would demand an "id" that a line does not have.
// Also called for each line of a purchase read from JSON.
FailureOr<PurchaseItem> purchaseItemFromJson(const Json& json) {
    if (!json.is_object()) return notAnObject("A purchase line");
    JsonFieldReader fields(json, FieldReadMode::strict);
    return readPurchaseItem(fields);
}

FailureOr<PurchaseEntry> purchaseEntryFromJson(const Json& json) {
    return fromInventoryJson<PurchaseEntry>(json, "A purchase", readPurchaseEntry<JsonFieldReader>);
}

FailureOr<InventoryItem> inventoryItemFromDocument(const DocumentSnapshot& document) {
    return fromInventoryDocument<InventoryItem>(document, readInventoryItem<DocumentTextTimeFieldReader>);
}

FailureOr<InventoryCategory> inventoryCategoryFromDocument(const DocumentSnapshot& document) {
    return fromInventoryDocument<InventoryCategory>(document, readInventoryCategory<DocumentTextTimeFieldReader>);
}

FailureOr<InventoryVendor> inventoryVendorFromDocument(const DocumentSnapshot& document) {
    return fromInventoryDocument<InventoryVendor>(document, readInventoryVendor<DocumentTextTimeFieldReader>);
}

FailureOr<InventoryTransaction> inventoryTransactionFromDocument(const DocumentSnapshot& document) {
    return fromInventoryDocument<InventoryTransaction>(document, readInventoryTransaction<DocumentTextTimeFieldReader>);
}

// The lines inside go through the DocumentValue overload of purchaseLinesOf, so they are not
// turned into JSON on the way.
FailureOr<PurchaseEntry> purchaseEntryFromDocument(const DocumentSnapshot& document) {
    return fromInventoryDocument<PurchaseEntry>(document, readPurchaseEntry<DocumentTextTimeFieldReader>);
}

} // namespace morvik
