#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/data/inventory_repository_impl.h"

#include "app/core/session/user_role.h"
#include "app/shell/tenant_access_rule_table.h"
#include "support/temporary_folder.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

const PreciseDateTime inventoryStoredAt(QDateTime(QDate(2026, 4, 1), QTime(9, 30), Qt::LocalTime));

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
        if (IsSkipped()) return;
        backend_ = GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'000'000); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
    }

    InventoryRepositoryImpl as(UserRole role, const QString& school = QStringLiteral("school-a")) const {
        return InventoryRepositoryImpl(
            DocumentDatabase(backend_, CallerIdentity{QStringLiteral("u-1"), userRoleString(role), school}));
    }
    InventoryRepositoryImpl storekeeper() const { return as(UserRole::inventoryManager); }

    qint64 storedStock() const {
        const auto items = storekeeper().getInventoryItems(QStringLiteral("school-a"));
        return items && items->size() == 1 ? items->front().currentStock : -1;
    }
    int storedMovements() const {
        const auto movements = storekeeper().getInventoryTransactions(QStringLiteral("school-a"));
        return movements ? static_cast<int>(movements->size()) : -1;
    }

    TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
};

TEST_P(InventoryRepositoryTest, AMovementMovesTheStockByItsExactTypeInTheSameWrite) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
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
    const auto missing = storekeeper().addInventoryTransaction(movementOf("t6", "IN", 1, "no-such-item"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    EXPECT_EQ(storedMovements(), movements) << "the movement of a missing item is not stored either";
}

TEST_P(InventoryRepositoryTest, MovementsOfTwoDesksAddUpWithoutReadingTheStock) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
    const InventoryRepositoryImpl first = storekeeper();
    const InventoryRepositoryImpl second = as(UserRole::schoolAdmin);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(first.addInventoryTransaction(movementOf(QStringLiteral("a%1").arg(round), "IN", 5)));
        ASSERT_TRUE(second.addInventoryTransaction(movementOf(QStringLiteral("b%1").arg(round), "IN", 5)));
    }
    EXPECT_EQ(storedStock(), 30);
}

TEST_P(InventoryRepositoryTest, AListIsReadWholeWithTheDocumentsOwnIdsOrFailsWhole) {
    const DocumentDatabase service(backend_, serviceCallerIdentity());
    const CollectionReference items = service.collection("schools/school-a/inventory_items");
    DocumentMap stored = documentMapFromJson(inventoryItemToJson(chalkWith(4)));
    stored.set(QStringLiteral("id"), QStringLiteral("stale-id"));
    ASSERT_TRUE(items.doc(QStringLiteral("chalk")).set(stored));
    const auto read = storekeeper().getInventoryItems(QStringLiteral("school-a"));
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().id, "chalk");

    stored.set(QStringLiteral("createdAt"), Timestamp::fromMicrosSinceEpoch(5));
    ASSERT_TRUE(items.doc(QStringLiteral("timestamped")).set(stored));
    const auto failed = storekeeper().getInventoryItems(QStringLiteral("school-a"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
}

TEST_P(InventoryRepositoryTest, PagesFollowTheIdOrderAndAGoneStartIsNone) {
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
    const auto first = desk.getInventoryItemsPage(QStringLiteral("school-a"), std::nullopt, 2);
    ASSERT_TRUE(first && *first) << (first ? "" : first.failure().message.toStdString());
    EXPECT_EQ(ids(**first), (QStringList{"a", "b"}));
    const auto last = desk.getInventoryItemsPage(QStringLiteral("school-a"), QStringLiteral("d"), 2);
    ASSERT_TRUE(last && *last);
    EXPECT_EQ(ids(**last), QStringList{"e"});
    const auto gone = desk.getInventoryItemsPage(QStringLiteral("school-a"), QStringLiteral("zz"), 2);
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::nullopt);
    const auto movements = desk.getInventoryTransactionsPage(QStringLiteral("school-a"), QStringLiteral("t-b"), 2);
    ASSERT_TRUE(movements && *movements);
    EXPECT_EQ(ids(**movements), (QStringList{"t-c", "t-d"}));
}

TEST_P(InventoryRepositoryTest, UpdatesNeedTheDocumentAndPurchasesMoveNoStock) {
    EXPECT_FALSE(storekeeper().updateInventoryItem(chalkWith(3)));
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(3)));
    ASSERT_TRUE(storekeeper().updateInventoryItem(chalkWith(8)));
    EXPECT_EQ(storedStock(), 8);

    PurchaseEntry purchase;
    purchase.id = QStringLiteral("p1");
    purchase.schoolId = QStringLiteral("school-a");
    purchase.vendorId = QStringLiteral("v1");
    purchase.invoiceNumber = QStringLiteral("INV-7");
    purchase.purchaseDate = inventoryStoredAt;
    purchase.items = {PurchaseItem{QStringLiteral("chalk"), QStringLiteral("Chalk"), 4, 12}};
    purchase.createdAt = inventoryStoredAt;
    ASSERT_TRUE(storekeeper().addPurchaseEntry(purchase));
    EXPECT_EQ(storedStock(), 8);
    const auto purchases = storekeeper().getPurchaseEntries(QStringLiteral("school-a"));
    ASSERT_TRUE(purchases);
    EXPECT_EQ(*purchases, std::vector<PurchaseEntry>{purchase});

    EXPECT_TRUE(storekeeper().deleteInventoryItem(QStringLiteral("school-a"), QStringLiteral("chalk")));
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
    const auto failed =
        storekeeper().receivePurchase(purchase, {movementOf("r1", "IN", 4), movementOf("r2", "IN", 1, "no-such-item")});
    ASSERT_FALSE(failed);
    EXPECT_EQ(storedStock(), 10);
    EXPECT_EQ(storedMovements(), 0);
    const auto purchases = storekeeper().getPurchaseEntries(QStringLiteral("school-a"));
    ASSERT_TRUE(purchases);
    EXPECT_TRUE(purchases->empty()) << "the purchase goes with its lines";

    ASSERT_TRUE(storekeeper().receivePurchase(purchase, {movementOf("r1", "IN", 4), movementOf("r3", "IN", 2)}));
    EXPECT_EQ(storedStock(), 16);
    EXPECT_EQ(storedMovements(), 2);

    const std::vector<InventoryTransaction> tooMany(InventoryRepository::receiptMovementsPerWrite + 1,
                                                    movementOf("r9", "IN", 1));
    EXPECT_FALSE(storekeeper().receivePurchase(purchase, tooMany)) << "no write of more than 500 documents";
    EXPECT_EQ(storedStock(), 16);
}

TEST_P(InventoryRepositoryTest, OnlyTheSchoolsStorekeepersReachItsStores) {
    ASSERT_TRUE(storekeeper().addInventoryItem(chalkWith(10)));
    const QString schoolA = QStringLiteral("school-a");
    EXPECT_TRUE(as(UserRole::schoolAdmin).getInventoryItems(schoolA));
    EXPECT_FALSE(as(UserRole::teacher).getInventoryItems(schoolA));
    EXPECT_FALSE(as(UserRole::teacher).addInventoryItem(chalkWith(1)));
    EXPECT_FALSE(as(UserRole::inventoryManager, "school-b").getInventoryItems(schoolA));
    EXPECT_FALSE(as(UserRole::inventoryManager, "school-b").addInventoryTransaction(movementOf("t9", "OUT", 1)));
    EXPECT_EQ(storedStock(), 10);
}

INSTANTIATE_TEST_SUITE_P(Backends, InventoryRepositoryTest,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
