/*
 * Checks how inventory records are read from JSON and written back. Builders supply complete
 * stored records, and two small helpers set or drop one key, so that a case differs from a good
 * record in one place. Successful reads and refusals are both turned into text, which lets one
 * table compare them. The remaining tests write records out again, compare them with what was
 * read, and pin the diagnostic text of a category.
 */
#include "app/features/inventory/data/inventory_record_json.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The number and date forms matter to the tests: currentStock 7.9 is a real where a whole number
// is kept, purchasePrice 12 is whole where a real is kept, and updatedAt has six fractional digits
// while createdAt has three.
Json storedItem() {
    return Json::parse(R"({"id": "chalk", "schoolId": "school-a", "name": "Chalk", "code": "CH-1", "barcode": null,
        "category": "Stationery", "unit": "Box", "supplier": null, "purchasePrice": 12, "sellingPrice": 15.5,
        "openingStock": 10, "currentStock": 7.9, "minStock": 5, "location": null, "description": null,
        "status": "Active", "createdAt": "2026-04-01T09:30:00.000", "updatedAt": "2026-04-02T10:00:00.000123"})");
}

// The total agrees with the lines: 2 x 12.5 + 1 x 40 = 65. The lines differ from each other, which
// the order check of the round trip relies on.
Json storedPurchase() {
    return Json::parse(R"({"id": "p1", "schoolId": "school-a", "vendorId": "v1", "invoiceNumber": "INV-7",
        "purchaseDate": "2026-04-01T00:00:00.000",
        "items": [{"itemId": "chalk", "itemName": "Chalk", "quantity": 2, "unitPrice": 12.5},
                  {"itemId": "ink", "itemName": "Ink", "quantity": 1, "unitPrice": 40}],
        "totalAmount": 65, "remarks": "", "status": "Completed", "createdAt": "2026-04-01T09:30:00.000"})");
}

// Works on its own copy of the record. The key is added when absent and replaced otherwise; a
// nullptr value stores a JSON null, which is a different case from a missing key.
Json with(Json json, const char* key, Json value) {
    json[key] = std::move(value);
    return json;
}

// Erasing an absent key does nothing, so a misspelt key would leave the record whole and the case
// would test a complete record.
Json without(Json json, const char* key) {
    json.erase(key);
    return json;
}

// What a stored record reads as, in a few words, or why it cannot be read.
struct InventoryReadCase {
    const char* name;
    // Held as a callable so that the read runs inside the loop, under the trace of its own case
    // name.
    std::function<QString()> read;
    QString expected;
};

// Callers spell out Record, because a lambda does not match std::function during template argument
// deduction. The prefix keeps a failure message apart from text shown for a record.
template <class Record>
QString readOr(const FailureOr<Record>& read, const std::function<QString(const Record&)>& shown) {
    return read ? shown(*read) : QStringLiteral("refused: ") + read.error().message;
}

// Shows just the fields whose default or conversion the cases check. The price is printed with one
// decimal, so a stored 12 appears as 12.0.
QString itemRead(const Json& json) {
    return readOr<InventoryItem>(inventoryItemFromJson(json), [](const InventoryItem& item) {
        return QStringLiteral("%1 stock %2 price %3")
            .arg(item.status)
            .arg(item.currentStock)
            .arg(item.purchasePrice, 0, 'f', 1);
    });
}

TEST(InventoryRecordJson, ReadsDefaultsNumbersAndDatesAsStored) {
    // Has no isActive key at all, while the vendor below holds the key as null; both must read as
    // active.
    const Json category = Json::parse(R"({"id": "c1", "name": "Stationery", "description": "", "schoolId": "school-a",
        "createdAt": "2026-04-01T09:30:00", "updatedAt": "2026-04-01T09:30:00"})");
    // These dates have no time of day and must still be accepted.
    const Json vendor = Json::parse(R"({"id": "v1", "name": "Acme", "contactPerson": "Ravi", "phone": "98",
        "email": "a@b.in", "address": "Pune", "schoolId": "school-a", "isActive": null,
        "createdAt": "2026-04-01", "updatedAt": "2026-04-01"})");
    // A missing and a null value both give the default for a status or a flag. Texts without a
    // default are stricter: a missing code or null remarks refuse the whole record, and the
    // message names the key.
    const std::vector<InventoryReadCase> cases{
        {"an item as stored, a real stock cut toward zero and a whole price read as a real",
         [] { return itemRead(storedItem()); }, "Active stock 7 price 12.0"},
        {"an item without a status is active", [] { return itemRead(without(storedItem(), "status")); },
         "Active stock 7 price 12.0"},
        {"an item with a null status is active", [] { return itemRead(with(storedItem(), "status", nullptr)); },
         "Active stock 7 price 12.0"},
        {"a database timestamp is no date",
         [] {
             // Only createdAt is replaced, so the refusal has to name that key and not updatedAt,
             // which is still good text.
             return itemRead(with(storedItem(), "createdAt", Json{{"seconds", 1}, {"nanoseconds", 0}}));
         },
         "refused: \"createdAt\" is not a date-time"},
        {"a text that is no date", [] { return itemRead(with(storedItem(), "updatedAt", "yesterday")); },
         "refused: \"updatedAt\" is not a date-time"},
        {"a required text missing", [] { return itemRead(without(storedItem(), "code")); },
         "refused: \"code\" is not a text"},
        {"a category without the flag is active",
         [&] {
             return readOr<InventoryCategory>(inventoryCategoryFromJson(category), [](const InventoryCategory& c) {
                 return c.isActive ? QStringLiteral("active") : QStringLiteral("inactive");
             });
         },
         "active"},
        {"a vendor with a null flag is active",
         [&] {
             return readOr<InventoryVendor>(inventoryVendorFromJson(vendor), [](const InventoryVendor& v) {
                 return v.isActive ? QStringLiteral("active") : QStringLiteral("inactive");
             });
         },
         "active"},
        {"a purchase without a status is completed",
         [] {
             return readOr<PurchaseEntry>(purchaseEntryFromJson(without(storedPurchase(), "status")),
                                          [](const PurchaseEntry& p) { return p.status; });
         },
         "Completed"},
        {"a purchase's remarks may not be null",
         [] {
             return readOr<PurchaseEntry>(purchaseEntryFromJson(with(storedPurchase(), "remarks", nullptr)),
                                          [](const PurchaseEntry& p) { return p.remarks; });
         },
         "refused: \"remarks\" is not a text"},
        {"a purchase line that is no object",
         [] {
             // The array holds the number 7 where a line object belongs. One bad line refuses the
             // whole purchase instead of being skipped.
             return readOr<PurchaseEntry>(purchaseEntryFromJson(with(storedPurchase(), "items", Json::array({7}))),
                                          [](const PurchaseEntry& p) { return p.id; });
         },
         "refused: A purchase line is not an object"},
    };
    for (const InventoryReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST(InventoryRecordJson, WritesEveryKeyInOrderWithNullsAndReadsBackEqual) {
    const InventoryItem item = *inventoryItemFromJson(storedItem());
    const Json written = inventoryItemToJson(item);
    // The expected list is not alphabetical, so this comparison also needs Json to keep keys in
    // the order they were inserted.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "schoolId", "name", "code", "barcode", "category", "unit", "supplier",
                                        "purchasePrice", "sellingPrice", "openingStock", "currentStock", "minStock",
                                        "location", "description", "status", "createdAt", "updatedAt"}));
    EXPECT_TRUE(written.at("barcode").is_null());
    // QDateTime resolves only milliseconds, so the final digits 123 would be lost if the record
    // held its time in nothing finer.
    EXPECT_EQ(written.at("updatedAt"), "2026-04-02T10:00:00.000123");
    // The stored 7.9 became 7 on reading, so the written text differs from the stored one here.
    // That is why the round trip is compared with the record read and not with the original JSON.
    EXPECT_EQ(written.at("currentStock"), 7);
    EXPECT_EQ(*inventoryItemFromJson(written), item);

    const PurchaseEntry purchase = *purchaseEntryFromJson(storedPurchase());
    const Json writtenPurchase = purchaseEntryToJson(purchase);
    ASSERT_EQ(writtenPurchase.at("items").size(), 2u);
    EXPECT_EQ(writtenPurchase.at("items")[0],
              Json::parse(R"({"itemId": "chalk", "itemName": "Chalk", "quantity": 2, "unitPrice": 12.5})"));
    EXPECT_EQ(*purchaseEntryFromJson(writtenPurchase), purchase);
    // The same lines in another order make a different purchase, so equality must not treat the
    // lines as a set.
    PurchaseEntry reordered = purchase;
    std::swap(reordered.items[0], reordered.items[1]);
    EXPECT_NE(reordered, purchase);
}

TEST(InventoryRecordJson, AMovementKeepsTheConditionItWasReadWith) {
    const Json stored = Json::parse(R"({"id": "t1", "schoolId": "school-a", "itemId": "chalk", "itemName": "Chalk",
        "transactionType": "OUT", "quantity": 3, "transactionDate": "2026-04-01T09:30:00Z", "associatedParty": "Lab",
        "referenceNumber": null, "remarks": null, "condition": "Damaged box", "createdAt": "2026-04-01T09:30:00Z"})");
    const InventoryTransaction movement = *inventoryTransactionFromJson(stored);
    // Only remarks change on the copy; the condition has to survive both the copying and the
    // writing, although nothing here sets it.
    InventoryTransaction copy = movement;
    copy.remarks = QStringLiteral("checked");
    const Json written = inventoryTransactionToJson(copy);
    EXPECT_EQ(written.at("condition"), "Damaged box");
    // The stored text has no fraction, but the written one has three digits: 09:30:00Z becomes
    // 09:30:00.000Z.
    EXPECT_EQ(written.at("transactionDate"), "2026-04-01T09:30:00.000Z") << "a time held in UTC keeps its Z";
    EXPECT_TRUE(written.at("referenceNumber").is_null());
    EXPECT_EQ(inventoryTransactionFromJson(written)->condition, movement.condition);
}

TEST(InventoryRecords, TheDiagnosticTextNamesEveryFieldInOrder) {
    // Just three fields are set, so the text also pins the defaults of a new category: an empty
    // description, active, and dates that print as null.
    InventoryCategory category;
    category.id = QStringLiteral("c1");
    category.name = QStringLiteral("Stationery");
    category.schoolId = QStringLiteral("school-a");
    EXPECT_EQ(category.toString(), "InventoryCategory(id: c1, name: Stationery, description: , schoolId: school-a, "
                                   "isActive: true, createdAt: null, updatedAt: null)");
}

} // namespace
} // namespace morvik
