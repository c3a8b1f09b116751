/*
 * Races two desks issuing the same chalk and checks that the stock, the refusal message and the
 * number of stored movements agree afterwards. The first suite stays in one process: a wrapper
 * around the backend runs the rival issue at a chosen moment, so the collision does not depend on
 * timing. The second starts separate desk processes over one database and accepts either of them
 * as the winner. Both seed a single item, let the issues collide, then read the item and the
 * movement count back from the database.
 */
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/data/inventory_repository_impl.h"
#include "app/core/session/user_role.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/collection_names.h"

#include "document_database/tenant_access_rules.h"
#include "support/second_desk_backend.h"
#include "support/shared_desk_cloud.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

const QString stockRaceSchool = QStringLiteral("school-a");

InventoryItem stockRaceChalk(qint64 stock) {
    InventoryItem item;
    item.id = QStringLiteral("chalk");
    item.schoolId = stockRaceSchool;
    item.name = QStringLiteral("Chalk");
    item.code = QStringLiteral("CH-1");
    item.category = QStringLiteral("Stationery");
    item.unit = QStringLiteral("Box");
    item.openingStock = item.currentStock = stock;
    item.createdAt = item.updatedAt = PreciseDateTime(QDateTime(QDate(2026, 4, 1), QTime(9, 30)));
    return item;
}

InventoryTransaction stockRaceIssue(const QString& id, qint64 quantity) {
    InventoryTransaction movement;
    movement.id = id;
    movement.schoolId = stockRaceSchool;
    movement.itemId = QStringLiteral("chalk");
    movement.itemName = QStringLiteral("Chalk");
    movement.transactionType = QStringLiteral("OUT");
    movement.quantity = quantity;
    return movement;
}

DocumentReference stockRaceItem(const DocumentDatabase& db) {
    return db.collection(collections::schools)
        .doc(stockRaceSchool)
        .collection(collections::inventoryItems)
        .doc(QStringLiteral("chalk"));
}

// A failed count comes back as -1, which no expected number of movements can match.
qint64 stockRaceMovements(const DocumentDatabase& db) {
    const auto counted =
        db.collection(collections::schools).doc(stockRaceSchool).collection(collections::inventoryTransactions).count();
    return counted ? *counted : -1;
}

// Two storekeepers issue chalk at the same moment: the second desk's issue commits between the first
// desk's read of the stock and its commit.
class InventoryTwoDeskStock : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        skipWhereBackendCannotStart(GetParam());
        // A skip raised inside a helper ends only that helper, so SetUp has to look for it and
        // return by itself.
        if (IsSkipped()) return;
        auto inner = GetParam().make(folder_.path(), sharedDeskCloudCommitTime);
        ASSERT_TRUE(inner);
        // The rules are built on the inner backend rather than the wrapper, so the hook for the
        // second desk is not in their path.
        inner->setAccessRules(tenantAccessRulesFor(inner, tenantAccessRuleTable()));
        backend_ = std::make_shared<SecondDeskBackend>(inner);
    }
    // Each call builds a separate repository over the same `backend_`; the caller identity and the
    // access sources name the same user and school.
    InventoryRepositoryImpl storekeeper(const QString& uid) const {
        const AppUser user{.uid = uid, .role = UserRole::inventoryManager, .schoolId = stockRaceSchool};
        return InventoryRepositoryImpl(
            DocumentDatabase(backend_, CallerIdentity{uid, userRoleString(user.role), stockRaceSchool}),
            RegisterAccessSources{[user] { return user; }, [] { return stockRaceSchool; }});
    }

    // Declared before `backend_`, so it is destroyed after it and the fixture lets go of its
    // backend while the folder still exists.
    TemporaryFolder folder_;
    std::shared_ptr<SecondDeskBackend> backend_;
};

// With 4 in stock, the first desk asks for 4 and the second takes 3 in between. The refusal must
// name 1, the stock after the second issue, not the 4 the first desk had read.
TEST_P(InventoryTwoDeskStock, AnIssueOverWhatAnotherDeskLeftIsRefusedAndTheStockNeverGoesBelowZero) {
    ASSERT_TRUE(storekeeper(QStringLiteral("u-1")).addInventoryItem(stockRaceChalk(4)));
    const InventoryRepositoryImpl first = storekeeper(QStringLiteral("u-1"));
    const InventoryRepositoryImpl second = storekeeper(QStringLiteral("u-2"));
    // Starts as a failure, so a hook that never ran is caught by the assertion below.
    FailureOr<void> secondIssue = GenericFailure(QStringLiteral("not run"));
    // Set after the item is added, so the seeding runs without a rival.
    backend_->secondDesk = [&] {
        secondIssue = second.addInventoryTransaction(stockRaceIssue(QStringLiteral("b"), 3));
    };
    const FailureOr<void> firstIssue = first.addInventoryTransaction(stockRaceIssue(QStringLiteral("a"), 4));

    ASSERT_TRUE(secondIssue) << secondIssue.failure().message.toStdString();
    ASSERT_FALSE(firstIssue);
    EXPECT_EQ(firstIssue.failure().message, QStringLiteral("Only 1 in stock"));
    const DocumentDatabase service(backend_, serviceCallerIdentity());
    EXPECT_EQ(inventoryItemFromDocument(*stockRaceItem(service).get()).value().currentStock, 1);
    EXPECT_EQ(stockRaceMovements(service), 1);

    // What is left can still be issued, and nothing past it.
    ASSERT_TRUE(first.addInventoryTransaction(stockRaceIssue(QStringLiteral("c"), 1)));
    const auto empty = first.addInventoryTransaction(stockRaceIssue(QStringLiteral("d"), 1));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.failure().message, QStringLiteral("Only 0 in stock"));
    EXPECT_EQ(inventoryItemFromDocument(*stockRaceItem(service).get()).value().currentStock, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, InventoryTwoDeskStock,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

// Two desks of their own processes over one cloud each issue 60 of the 100 boxes in stock.
class InventoryTwoProcessStock : public ::testing::TestWithParam<BackendKind> {};

// 60 from 100 leaves 40, too few for another 60, so whichever desk commits second must be refused.
TEST_P(InventoryTwoProcessStock, ExactlyOneOfTwoIssuesOfSixtyFromAHundredStands) {
    skipWhereBackendCannotStart(GetParam());
    if (IsSkipped()) return;
    TemporaryFolder folder;
    const auto cloud = openSharedDeskCloud(GetParam(), folder.path());
    if (IsSkipped()) return;
    ASSERT_TRUE(cloud && cloud->backend);
    const DocumentDatabase db(cloud->backend);
    ASSERT_TRUE(stockRaceItem(db).set(documentMapFromJson(inventoryItemToJson(stockRaceChalk(100)))));

    DeskProcesses desks;
    for (const char* id : {"m-a", "m-b"})
        desks.start({cloud->argument, QStringLiteral("issue-stock"), stockRaceSchool, QStringLiteral("chalk"),
                     QStringLiteral("60"), QString::fromLatin1(id)});
    ASSERT_TRUE(desks.runTogether()) << desks.failure().toStdString();

    EXPECT_EQ(desks.succeeded(), 1);
    // Which desk loses is not fixed, so the outcomes of both are searched together.
    const QStringList outcomes = desks.outcomesOf(0) + desks.outcomesOf(1);
    EXPECT_TRUE(outcomes.contains(QStringLiteral("refused: Only 40 in stock"))) << outcomes.join(u'|').toStdString();
    EXPECT_EQ(inventoryItemFromDocument(*stockRaceItem(db).get()).value().currentStock, 40);
    EXPECT_EQ(stockRaceMovements(db), 1);
}

// No memory backend here: its data could not be shared between processes.
INSTANTIATE_TEST_SUITE_P(Clouds, InventoryTwoProcessStock, ::testing::Values(sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
