/*
 * Runs the inventory repository on each backend with the tenant access rules installed, so storage
 * and permissions are checked together. A test asks the fixture for a store acting as some role
 * and school, makes its calls, and reads the outcome back through a storekeeper or a service
 * caller. The stores of one test share one backend, so what one writes the others see. The tests
 * cover stock moved by movements and receipts, whole-list and paged reads, updates and deletions,
 * and refusals that must leave the stored records as they were.
 */
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/data/inventory_repository_impl.h"

#include "app/core/session/user_role.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/collection_names.h"
#include "support/temporary_folder.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik::testing {
namespace {

// One fixed moment serves for the record dates, so a purchase read back can be compared as a whole
// with the one written.
const PreciseDateTime inventoryStoredAt(QDateTime(QDate(2026, 4, 1), QTime(9, 30), Qt::LocalTime));

// Opening and current stock both start at the given number. The id stays "chalk", so adding and
// then updating reaches the same document; a test that needs several items replaces the id.
InventoryItem chalkWith(qint64 stock, const QString& school = QStringLiteral("school-a")) {
    InventoryItem item;
    item.id = QStringLiteral("chalk");
    item.schoolId = school;
    item.name = QStringLiteral("Chalk");
    item.code = QStringLiteral("CH-1");
    item.category = QStringLiteral("Stationery");
    item.unit = QStringLiteral("Box");
    item.purchasePrice = 12;
    item.sellingPrice = 15;
    item.openingStock = stock;
    item.currentStock = stock;
    item.minStock = 5;
    item.createdAt = inventoryStoredAt;
    item.updatedAt = inventoryStoredAt;
    return item;
}

// The type is stored exactly as given, which lets a test pass a lower-case one. The school is
// fixed to school-a, and a test about another school overwrites it afterwards.
InventoryTransaction movementOf(const QString& id, const QString& type, qint64 quantity,
                                const QString& itemId = QStringLiteral("chalk")) {
    InventoryTransaction movement;
    movement.id = id;
    movement.schoolId = QStringLiteral("school-a");
    movement.itemId = itemId;
    movement.itemName = QStringLiteral("Chalk");
    movement.transactionType = type;
    movement.quantity = quantity;
    movement.transactionDate = inventoryStoredAt;
    movement.createdAt = inventoryStoredAt;
    return movement;
}

// The inventory store of whoever a test names, under the application's access rules, on each backend.
class InventoryRepositoryTest : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        skipWhereBackendCannotStart(GetParam());
        // A skip raised inside the helper ends only the helper, so SetUp has to return by itself
        // before it tries to make the backend.
        if (IsSkipped()) return;
        // The clock stands still at 1'000'000 microseconds, one second after the epoch, so times
        // taken from it do not vary between runs.
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        // Installed before a test gets its first store, so that setup writes are subject to the
        // rules as well.
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    // The store of a user of `school` (none for the platform's), with the school in effect their own unless
    // a previewed one is given.
    InventoryRepositoryImpl as(UserRole role, const std::optional<QString>& school = QStringLiteral("school-a"),
                               const std::optional<QString>& schoolInEffect = std::nullopt) const {
        // The identity given to the database and the user given to the repository are built from
        // the same values. Only a previewed school differs: it reaches the repository through the
        // second source and is not part of the caller identity.
        const AppUser user{.uid = QStringLiteral("u-1"), .role = role, .schoolId = school};
        // Without a school and without a preview this stays empty, which is the platform user with
        // no school in effect.
        const std::optional<QString> inEffect = schoolInEffect ? schoolInEffect : school;
        // The sources capture by value because the returned repository outlives these locals.
        return InventoryRepositoryImpl(
            DocumentDatabase(backend_, CallerIdentity{user.uid, userRoleString(role), school.value_or(QString())}),
            RegisterAccessSources{[user] { return user; }, [inEffect] { return inEffect; }});
    }
    InventoryRepositoryImpl storekeeper() const { return as(UserRole::inventoryManager); }

    // Meant for tests with a single item. A failed read, or a count other than one, gives -1,
    // which no test expects, so either shows as a mismatch.
    qint64 storedStock() const {
        const auto items = storekeeper().getInventoryItems(QStringLiteral("school-a"));
        return items && items->size() == 1 ? items->front().currentStock : -1;
    }
    // Here -1 keeps a failed read apart from a true count of 0, which the purchase test expects.
    int storedMovements() const {
        const auto movements = storekeeper().getInventoryTransactions(QStringLiteral("school-a"));
        return movements ? static_cast<int>(movements->size()) : -1;
    }

    // Declared before backend_, so it is destroyed after it: the fixture lets go of the backend
    // before its folder goes.
    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

TEST_P(InventoryRepositoryTest, AMovementMovesTheStockByItsExactTypeInTheSameWrite) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
    // Each row is id, type, quantity and the stock expected afterwards. From 10, OUT 3 gives 7 and
    // RETURN 2 gives 9; ADJUSTMENT and the lower-case "in" leave 9, and IN 1 gives 10. Movements
    // that change no stock are stored all the same, so the count rises on each row.
    const std::vector<std::tuple<const char*, const char*, qint64, qint64>> steps{
        {"t1", "OUT", 3, 7}, {"t2", "RETURN", 2, 9}, {"t3", "ADJUSTMENT", 4, 9},
        {"t4", "in", 5, 9},  {"t5", "IN", 1, 10},
    };
    int movements = 0;
    for (const auto& [id, type, quantity, stockAfter] : steps) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(storekeeper().addInventoryTransaction(movementOf(id, type, quantity)));
        EXPECT_EQ(storedStock(), stockAfter);
        EXPECT_EQ(storedMovements(), ++movements);
    }
    // There is no item document whose stock could change, so the whole write fails and the count
    // stays at five.
    const auto missing = storekeeper().addInventoryTransaction(movementOf("t6", "IN", 1, "no-such-item"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    EXPECT_EQ(storedMovements(), movements) << "the movement of a missing item is not stored either";
}

TEST_P(InventoryRepositoryTest, MovementsOfTwoDesksAddUpWithoutReadingTheStock) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
    // Both stores exist before the first movement and then take turns. Four receipts of 5 on top
    // of 10 give 30; a store that wrote back a stock it remembered would lose the other's
    // receipts.
    const InventoryRepositoryImpl first = storekeeper();
    const InventoryRepositoryImpl second = as(UserRole::schoolAdmin);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(first.addInventoryTransaction(movementOf(QStringLiteral("a%1").arg(round), "IN", 5)));
        ASSERT_TRUE(second.addInventoryTransaction(movementOf(QStringLiteral("b%1").arg(round), "IN", 5)));
    }
    EXPECT_EQ(storedStock(), 30);
}

TEST_P(InventoryRepositoryTest, AListIsReadWholeWithTheDocumentsOwnIdsOrFailsWhole) {
    // Writing the document directly makes it possible to store content that the repository would
    // not produce, such as an inner id that disagrees with the document's own.
    const DocumentDatabase service(backend_, serviceCallerIdentity());
    const CollectionReference items = service.collection("schools/school-a/inventory_items");
    DocumentMap stored = documentMapFromJson(inventoryItemToJson(chalkWith(4)));
    stored.set(QStringLiteral("id"), QStringLiteral("stale-id"));
    ASSERT_TRUE(items.doc(QStringLiteral("chalk")).set(stored));
    const auto read = storekeeper().getInventoryItems(QStringLiteral("school-a"));
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().id, "chalk");

    // A database timestamp in createdAt makes this second document unreadable. The list must then
    // fail rather than return the readable chalk item alone, since a shortened list would look
    // complete.
    stored.set(QStringLiteral("createdAt"), Timestamp::fromMicrosSinceEpoch(5));
    ASSERT_TRUE(items.doc(QStringLiteral("timestamped")).set(stored));
    const auto failed = storekeeper().getInventoryItems(QStringLiteral("school-a"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
}

TEST_P(InventoryRepositoryTest, PagesFollowTheIdOrderAndAGoneStartIsNone) {
    // Ids are added out of order, so a sorted page cannot come from insertion order. The item goes
    // in before its movement, because a movement of a missing item is refused.
    for (const char* id : {"c", "a", "d", "b", "e"}) {
        InventoryItem item = chalkWith(1);
        item.id = QString::fromLatin1(id);
        ASSERT_TRUE(storekeeper().addInventoryItem(item));
        ASSERT_TRUE(
            storekeeper().addInventoryTransaction(movementOf(QStringLiteral("t-") + item.id, "IN", 1, item.id)));
    }
    const auto ids = [](const auto& page) {
        QStringList listed;
        for (const auto& record : page)
            listed << record.id;
        return listed;
    };
    const InventoryRepositoryImpl desk = storekeeper();
    // The result has two layers: the outer one tells whether the read succeeded, the inner one
    // whether the start document was found. Hence the double check and the double dereference.
    const auto first = desk.getInventoryItemsPage(QStringLiteral("school-a"), std::nullopt, 2);
    ASSERT_TRUE(first && *first) << (first ? "" : first.failure().message.toStdString());
    EXPECT_EQ(ids(**first), (QStringList{"a", "b"}));
    // The start itself is left out: after "d" only "e" remains, one record although two were asked
    // for.
    const auto last = desk.getInventoryItemsPage(QStringLiteral("school-a"), QStringLiteral("d"), 2);
    ASSERT_TRUE(last && *last);
    EXPECT_EQ(ids(**last), QStringList{"e"});
    // A start that no longer exists is a success without a page, so a caller can tell it from a
    // failed read and from an empty page.
    const auto gone = desk.getInventoryItemsPage(QStringLiteral("school-a"), QStringLiteral("zz"), 2);
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::nullopt);
    const auto movements = desk.getInventoryTransactionsPage(QStringLiteral("school-a"), QStringLiteral("t-b"), 2);
    ASSERT_TRUE(movements && *movements);
    EXPECT_EQ(ids(**movements), (QStringList{"t-c", "t-d"}));
}

TEST_P(InventoryRepositoryTest, UpdatesNeedTheDocumentAndPurchasesMoveNoStock) {
    // No chalk document exists yet, so the update fails instead of creating one.
    EXPECT_FALSE(storekeeper().updateInventoryItem(chalkWith(3)));
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(3)));
    // An update replaces the stored stock outright: 3 becomes 8.
    ASSERT_TRUE(storekeeper().updateInventoryItem(chalkWith(8)));
    EXPECT_EQ(storedStock(), 8);

    PurchaseEntry purchase;
    purchase.id = QStringLiteral("p1");
    purchase.schoolId = QStringLiteral("school-a");
    purchase.vendorId = QStringLiteral("v1");
    purchase.invoiceNumber = QStringLiteral("INV-7");
    purchase.purchaseDate = inventoryStoredAt;
    // The line buys 4, yet the stock stays at 8 and does not become 12. Recording a purchase is
    // separate from receiving it, which brings its own movements.
    purchase.items = {PurchaseItem{QStringLiteral("chalk"), QStringLiteral("Chalk"), 4, 12}};
    purchase.createdAt = inventoryStoredAt;
    ASSERT_TRUE(storekeeper().addPurchaseEntry(purchase));
    EXPECT_EQ(storedStock(), 8);
    const auto purchases = storekeeper().getPurchaseEntries(QStringLiteral("school-a"));
    ASSERT_TRUE(purchases);
    EXPECT_EQ(*purchases, std::vector<PurchaseEntry>{purchase});

    EXPECT_TRUE(storekeeper().deleteInventoryItem(QStringLiteral("school-a"), QStringLiteral("chalk")));
    // The item is already gone, and deleting it again still succeeds, so a repeated deletion is no
    // error.
    EXPECT_TRUE(storekeeper().deleteInventoryItem(QStringLiteral("school-a"), QStringLiteral("chalk")));
    EXPECT_FALSE(storekeeper().getInventoryItems(QString())) << "an empty school is no place";
}

TEST_P(InventoryRepositoryTest, APurchaseIsReceivedWholeOrNotAtAll) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
    PurchaseEntry purchase;
    purchase.id = QStringLiteral("p1");
    purchase.schoolId = QStringLiteral("school-a");
    purchase.vendorId = QStringLiteral("v1");
    purchase.invoiceNumber = QStringLiteral("INV-7");
    purchase.purchaseDate = inventoryStoredAt;
    purchase.createdAt = inventoryStoredAt;
    // The first movement alone would be valid and raise the stock to 14. The second names a
    // missing item and must take the first one and the purchase down with it.
    const auto failed =
        storekeeper().receivePurchase(purchase, {movementOf("r1", "IN", 4), movementOf("r2", "IN", 1, "no-such-item")});
    ASSERT_FALSE(failed);
    EXPECT_EQ(storedStock(), 10);
    EXPECT_EQ(storedMovements(), 0);
    const auto purchases = storekeeper().getPurchaseEntries(QStringLiteral("school-a"));
    ASSERT_TRUE(purchases);
    EXPECT_TRUE(purchases->empty()) << "the purchase goes with its lines";

    // The purchase has no lines of its own here; the stock rises by the movements passed beside
    // it: 10 + 4 + 2 = 16.
    ASSERT_TRUE(storekeeper().receivePurchase(purchase, {movementOf("r1", "IN", 4), movementOf("r3", "IN", 2)}));
    EXPECT_EQ(storedStock(), 16);
    EXPECT_EQ(storedMovements(), 2);

    // One movement more than a single write allows. They name an existing item, so it is their
    // number that gets the call refused.
    const std::vector<InventoryTransaction> tooMany(InventoryRepository::receiptMovementsPerWrite + 1,
                                                    movementOf("r9", "IN", 1));
    EXPECT_FALSE(storekeeper().receivePurchase(purchase, tooMany)) << "no write of more than 500 documents";
    EXPECT_EQ(storedStock(), 16);
}

TEST_P(InventoryRepositoryTest, OnlyTheSchoolsStorekeepersReachItsStores) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
    const QString schoolA = QStringLiteral("school-a");
    EXPECT_TRUE(as(UserRole::schoolAdmin).getInventoryItems(schoolA));
    // The teacher belongs to the right school but has the wrong role; the storekeeper of school-b
    // below has the right role but the wrong school. Had either write gone through, the stock
    // would no longer be 10.
    EXPECT_FALSE(as(UserRole::teacher).getInventoryItems(schoolA));
    EXPECT_FALSE(as(UserRole::teacher).addInventoryItem(chalkWith(1)));
    EXPECT_FALSE(as(UserRole::inventoryManager, "school-b").getInventoryItems(schoolA));
    EXPECT_FALSE(as(UserRole::inventoryManager, "school-b").addInventoryTransaction(movementOf("t9", "OUT", 1)));
    EXPECT_EQ(storedStock(), 10);
}

// A call naming another school than the one in effect reaches none of its records: whether the rules would
// let the caller in (the platform previewing a school) or not, it fails as not found and writes nothing.
TEST_P(InventoryRepositoryTest, AnotherSchoolsRecordIsNotFoundAndNothingIsWritten) {
    // The storekeeper of school-a cannot reach school-b, so a service caller both prepares its
    // records and looks at them afterwards.
    const DocumentDatabase service(backend_, serviceCallerIdentity());
    const CollectionReference schoolB =
        service.collection(collections::schools).doc("school-b").collection(collections::inventoryItems);
    ASSERT_TRUE(schoolB.doc("chalk").set(documentMapFromJson(inventoryItemToJson(chalkWith(10, "school-b")))));
    InventoryVendor vendor;
    vendor.id = QStringLiteral("v1");
    vendor.schoolId = QStringLiteral("school-b");
    vendor.name = QStringLiteral("Stationers");
    ASSERT_TRUE(service.collection(collections::schools)
                    .doc("school-b")
                    .collection(collections::inventoryVendors)
                    .doc("v1")
                    .set(documentMapFromJson(inventoryVendorToJson(vendor))));
    // Lists each document of the four collections as its id followed by its content, so an added,
    // removed or altered record changes the list. All four are needed because a receipt could
    // leave a purchase or a movement behind without touching the item.
    const auto storedOfB = [&] {
        QStringList stored;
        for (const QString& collection : {collections::inventoryItems, collections::inventoryVendors,
                                          collections::inventoryTransactions, collections::purchaseEntries}) {
            const auto read = service.collection(collections::schools).doc("school-b").collection(collection).get();
            if (!read) return QStringList{"error"};
            for (const DocumentSnapshot& document : *read)
                stored << document.id() + QString::fromStdString(documentMapToJson(document.data()).dump());
        }
        return stored;
    };
    const QStringList before = storedOfB();
    // The chalk of school-b exists with a stock of 10, so an issue of 4 is not refused for want of
    // an item; only the school stands in its way.
    InventoryTransaction issue = movementOf("t1", "OUT", 4);
    issue.schoolId = QStringLiteral("school-b");
    PurchaseEntry purchase;
    purchase.id = QStringLiteral("p1");
    purchase.schoolId = QStringLiteral("school-b");
    purchase.vendorId = QStringLiteral("v1");
    purchase.invoiceNumber = QStringLiteral("INV-7");
    const QString itemNotFound = QStringLiteral("Inventory item not found");
    // Each call aims at school-b. The refusal names the kind of record addressed, and a received
    // purchase answers as a purchase although it also carries an issue.
    const struct {
        const char* name;
        std::function<FailureOr<void>(const InventoryRepositoryImpl&)> write;
        QString refusal;
    } cases[] = {
        {"a changed item", [](const auto& stores) { return stores.updateInventoryItem(chalkWith(1, "school-b")); },
         itemNotFound},
        {"an item set whole", [](const auto& stores) { return stores.addInventoryItem(chalkWith(1, "school-b")); },
         itemNotFound},
        {"a deleted item", [](const auto& stores) { return stores.deleteInventoryItem("school-b", "chalk"); },
         itemNotFound},
        {"a deleted vendor", [](const auto& stores) { return stores.deleteVendor("school-b", "v1"); },
         "Vendor not found"},
        {"a changed vendor", [&](const auto& stores) { return stores.updateVendor(vendor); }, "Vendor not found"},
        {"an issue", [&](const auto& stores) { return stores.addInventoryTransaction(issue); }, itemNotFound},
        {"a purchase", [&](const auto& stores) { return stores.addPurchaseEntry(purchase); },
         "Purchase entry not found"},
        {"a received purchase", [&](const auto& stores) { return stores.receivePurchase(purchase, {issue}); },
         "Purchase entry not found"},
    };
    // Both callers have school-a in effect, the storekeeper as their own school and the platform
    // user as a previewed one, so both must get the same refusal.
    const InventoryRepositoryImpl storekeeperOfA = storekeeper();
    const InventoryRepositoryImpl platformPreviewingA = as(UserRole::superAdmin, std::nullopt, "school-a");
    for (const auto& c : cases) {
        for (const InventoryRepositoryImpl* stores : {&storekeeperOfA, &platformPreviewingA}) {
            SCOPED_TRACE(std::string(c.name) + (stores == &storekeeperOfA ? ", storekeeper of A" : ", platform"));
            const FailureOr<void> written = c.write(*stores);
            ASSERT_FALSE(written);
            EXPECT_EQ(written.failure().kind, Failure::Kind::server);
            EXPECT_EQ(written.failure().message, c.refusal);
            // Compared after each call and not once at the end, so that the trace names the call
            // that wrote something.
            EXPECT_EQ(storedOfB(), before);
        }
    }

    // The same kind of update that was refused above succeeds once school-b is the previewed
    // school, taking the stock from 10 to 7.
    EXPECT_TRUE(as(UserRole::superAdmin, std::nullopt, "school-b").updateInventoryItem(chalkWith(7, "school-b")))
        << "previewing the school reaches its records";
    // This deletion relies on the vendor still being there, after the refused attempts above left
    // it in place.
    EXPECT_TRUE(as(UserRole::superAdmin, std::nullopt).deleteVendor("school-b", "v1"))
        << "without a school in effect every school is in reach";
    // Confirms that the listing does notice a change, so the equal listings in the loop carry
    // meaning.
    EXPECT_NE(storedOfB(), before);
}

// The last argument names each run after its backend instead of its index. GoogleTest needs such
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, InventoryRepositoryTest,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
