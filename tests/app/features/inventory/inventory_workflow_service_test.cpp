/*
 * Runs the inventory workflow service end to end: stock movements, low-stock alerts and the
 * register of fixed assets. Tests seed documents directly, call the service as the signed-in user,
 * then read back the items, movements, notices and audit entries. A movement publishes its
 * low-stock notice only after it has returned, so the event loop must be drained before notices
 * are counted. The clock stands still, which lets timestamps be compared exactly. The refusal test
 * builds a separate environment for each user it tries.
 */
#include "app/features/inventory/data/inventory_workflow_service.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/presentation/inventory_workflow_providers.h"
#include "app/core/session/core_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString storesSchoolA = QStringLiteral("school-a");

AppUser storesUser(UserRole role, const QString& uid = QStringLiteral("store-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = storesSchoolA};
}

// The minimum of 5 is what the alert tests count against: a stock of 6 is fine, 2 is low.
InventoryItem storesItem(const QString& id, qint64 stock, qint64 minimum = 5) {
    InventoryItem item;
    item.id = id;
    item.schoolId = storesSchoolA;
    item.name = QStringLiteral("Chalk");
    item.code = QStringLiteral("CH-1");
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

// The stores of school A signed in as `user`, over the real repository, notice service and audit trail
// under the application's access rules; the clock stands at 1 June 2026, 09:00.
class StoresEnvironment : public testing::RuledSignedInContainer {
public:
    // `start` runs in the body, by which time `clock` is constructed and its address can be handed
    // to the provider.
    explicit StoresEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock),
               effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return storesSchoolA; })});
    }

    InventoryWorkflowService& stores() { return *container().read(inventoryWorkflowServiceProvider); }
    // Written through `service()`, not as the signed-in user, so stock can be seeded even for a
    // user who may not change it.
    void store(const InventoryItem& item) {
        ASSERT_TRUE(items().doc(item.id).set(documentMapFromJson(inventoryItemToJson(item))));
    }
    CollectionReference items() const {
        return service().collection(collections::schools).doc(storesSchoolA).collection(collections::inventoryItems);
    }
    // A missing item or a failed read gives -1, which cannot be mistaken for an empty stock of 0.
    qint64 stockOf(const QString& id) const {
        const auto read = items().doc(id).get();
        return read && read->exists() ? read->get("currentStock").toInteger() : -1;
    }
    // A failed read also returns an empty list, so the expectation here is what stops a check for
    // emptiness from passing by accident.
    std::vector<DocumentSnapshot> all(const QString& collection) const {
        auto snapshot = service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    std::vector<DocumentSnapshot> movements() const {
        return all(QStringLiteral("schools/%1/%2").arg(storesSchoolA, collections::inventoryTransactions));
    }
    std::vector<DocumentSnapshot> audit(const QString& action) const {
        auto snapshot = service().collection(collections::auditLogs).whereEqualTo("action", action).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
};

class InventoryWorkflowTest : public ::testing::Test {
protected:
    StoresEnvironment env_{storesUser(UserRole::inventoryManager)};
};

// The stored stock is 10 and the caller's copy claims 50. Taking 3 must leave 7, not 47, so the
// copy's stock must not enter the sum. The type is given in lower case and comes back as OUT.
TEST_F(InventoryWorkflowTest, AMovementAppliesToTheStoredItemNotTheCallersCopy) {
    env_.store(storesItem("chalk", 10));
    const InventoryItem stale = storesItem("chalk", 50);
    const auto moved = env_.stores().moveStock(QStringLiteral("Class 5"), stale, 3, QStringLiteral("out"));
    ASSERT_TRUE(moved) << moved.failure().message.toStdString();
    EXPECT_EQ(env_.stockOf("chalk"), 7);
    EXPECT_EQ(moved->transactionType, QStringLiteral("OUT"));
    EXPECT_EQ(moved->quantity, 3);
    EXPECT_EQ(moved->associatedParty, QStringLiteral("Class 5"));
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(moved->id.size(), 36) << "a version-4 UUID";

    const auto stored = env_.movements();
    ASSERT_EQ(stored.size(), 1u);
    const auto reread = inventoryTransactionFromDocument(stored[0]);
    ASSERT_TRUE(reread);
    // Compares the whole record, so a field lost or changed in storage would show.
    EXPECT_EQ(*reread, *moved);
    const auto read = env_.items().doc("chalk").get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get("updatedAt").toText(), QStringLiteral("2026-06-01T09:00:00.000"));
    EXPECT_EQ(read->get("name").toText(), QStringLiteral("Chalk")) << "no other field changes";

    const auto entries = env_.audit("inventory.move");
    ASSERT_EQ(entries.size(), 1u);
    // `stock` in the audit line is the stock after the movement: 10 - 3 = 7.
    EXPECT_EQ(entries[0].get("details").toText(), moved->id + QStringLiteral(" OUT qty=3 stock=7 item=chalk"));
    EXPECT_EQ(entries[0].get("module").toText(), QStringLiteral("inventory"));
    EXPECT_EQ(entries[0].get("role").toText(), QStringLiteral("inventoryManager"));
    EXPECT_EQ(entries[0].get("userId").toText(), QStringLiteral("store-1"));

    // 7 + 5 = 12, then 12 + 8 = 20. Had the copy's 50 been used, the last movement would have left
    // 58.
    const auto again = env_.stores().moveStock(std::nullopt, stale, 5, QStringLiteral("IN"));
    ASSERT_TRUE(again);
    const auto twice = env_.stores().moveStock(std::nullopt, stale, 8, QStringLiteral("IN"));
    ASSERT_TRUE(twice);
    EXPECT_EQ(env_.stockOf("chalk"), 20) << "two movements with one old copy add up";
}

TEST_F(InventoryWorkflowTest, ARefusedOrFailedMovementWritesNothing) {
    env_.store(storesItem("chalk", 1));
    InventoryItem retired = storesItem("retired", 9);
    retired.status = QStringLiteral("Retired");
    env_.store(retired);
    struct Case {
        const char* name;
        InventoryItem item;
        qint64 quantity;
        const char* type;
        QString message;
    };
    // Each case trips a single rule. In the first the caller's copy claims 100, yet the message
    // must name the 1 that is stored. The last item is never stored, which to the service looks
    // the same as a deleted one.
    const std::vector<Case> cases{
        {"more than the stock", storesItem("chalk", 100), 2, "DAMAGE", "Insufficient stock (1 available)"},
        {"no quantity", storesItem("chalk", 1), 0, "IN", "Quantity must be positive"},
        {"an item not active", retired, 1, "IN", "Item is not active (Retired)"},
        {"a deleted item", storesItem("gone", 10), 1, "IN", "Inventory item not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = env_.stores().moveStock(std::nullopt, c.item, c.quantity, QString::fromUtf8(c.type));
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.failure().kind, Failure::Kind::server);
        EXPECT_EQ(moved.failure().message, c.message);
    }
    // A notice would be published only once the events run, so without this the check on notices
    // could pass too early.
    testing::drainEvents();
    EXPECT_EQ(env_.stockOf("chalk"), 1);
    EXPECT_TRUE(env_.movements().empty());
    EXPECT_TRUE(env_.audit("inventory.move").empty());
    EXPECT_TRUE(env_.all(collections::notices).empty());

    // ADJUSTMENT takes the quantity as the new stock: 9 becomes 4, not 13. The same item refused
    // an IN above.
    const auto adjusted = env_.stores().moveStock(std::nullopt, retired, 4, QStringLiteral("ADJUSTMENT"));
    ASSERT_TRUE(adjusted) << adjusted.failure().message.toStdString();
    EXPECT_EQ(env_.stockOf("retired"), 4) << "an adjustment sets the stock of an item of any status";
}

TEST_F(InventoryWorkflowTest, AMovementLeavingTheItemLowPublishesOneAlertAfterItReturns) {
    env_.store(storesItem("chalk", 10));
    ASSERT_TRUE(env_.stores().moveStock(std::nullopt, storesItem("chalk", 10), 4, QStringLiteral("OUT")));
    testing::drainEvents();
    EXPECT_TRUE(env_.all(collections::notices).empty()) << "6 is above the minimum of 5";

    // The second issue of 4 takes the stored 6 to 2, below the minimum of 5, although the copy
    // passed in still says 10.
    ASSERT_TRUE(env_.stores().moveStock(std::nullopt, storesItem("chalk", 10), 4, QStringLiteral("OUT")));
    EXPECT_TRUE(env_.all(collections::notices).empty()) << "the notice is started, not awaited";
    testing::drainEvents();
    const auto notices = env_.all(collections::notices);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].get("title").toText(), QStringLiteral("Low stock alert"));
    EXPECT_EQ(notices[0].get("content").toText(), QStringLiteral("Chalk (CH-1) is low: 2 Boxes (min 5)."));
    EXPECT_EQ(notices[0].get("priority").toText(), QStringLiteral("High"));
    EXPECT_EQ(notices[0].get("audience").toText(), QStringLiteral("All"));
    EXPECT_EQ(notices[0].get("schoolId").toText(), storesSchoolA);
    const auto lifecycles = env_.all(collections::noticeLifecycle);
    ASSERT_EQ(lifecycles.size(), 1u);
    // The lifecycle record shares the notice's id, which lets the two be matched.
    EXPECT_EQ(lifecycles[0].id(), notices[0].id());
    EXPECT_EQ(lifecycles[0].get("status").toText(), QStringLiteral("published"));
    EXPECT_EQ(lifecycles[0].get("createdBy").toText(), QStringLiteral("store-1"));
    // The lifecycle keeps its own priority, Normal, while the notice itself is High.
    EXPECT_EQ(lifecycles[0].get("priority").toText(), QStringLiteral("Normal"));
}

TEST_F(InventoryWorkflowTest, AlertsGoToTheFirstFifteenActiveLowItemsInOrder) {
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        // Two-digit numbers make text order and number order agree: 02 comes before 10.
        InventoryItem item = storesItem(QStringLiteral("item-%1").arg(i, 2, 10, QLatin1Char('0')), 2);
        item.name = QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'));
        env_.store(item);
        if (i < 15) expected << item.name + QStringLiteral(": 2/5 Boxes");
    }
    // Both its id and its name sort ahead of the others, so if inactive items were not left out it
    // would take one of the fifteen places.
    InventoryItem inactive = storesItem("aa-inactive", 0);
    inactive.status = QStringLiteral("Inactive");
    env_.store(inactive);

    const auto sent = env_.stores().sendLowStockAlerts(storesSchoolA);
    ASSERT_TRUE(sent) << sent.failure().message.toStdString();
    EXPECT_EQ(*sent, 15);
    const auto notices = env_.all(collections::notices);
    ASSERT_EQ(notices.size(), 15u);
    QStringList contents;
    for (const DocumentSnapshot& notice : notices) {
        EXPECT_EQ(notice.get("title").toText(), QStringLiteral("Low stock"));
        contents << notice.get("content").toText();
    }
    // The order in which notices are read back is not relied on, so the texts are sorted;
    // `expected` was built in sorted order.
    contents.sort();
    EXPECT_EQ(contents, expected);
    const auto entries = env_.audit("inventory.low_stock.alerts");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get("details").toText(), QStringLiteral("count=15"));
}

TEST_F(InventoryWorkflowTest, NoLowItemsSendsNothingAndStillAuditsZero) {
    env_.store(storesItem("chalk", 9));
    const auto sent = env_.stores().sendLowStockAlerts(storesSchoolA);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, 0);
    EXPECT_TRUE(env_.all(collections::notices).empty());
    ASSERT_EQ(env_.audit("inventory.low_stock.alerts").size(), 1u);
    EXPECT_EQ(env_.audit("inventory.low_stock.alerts")[0].get("details").toText(), QStringLiteral("count=0"));
}

TEST_F(InventoryWorkflowTest, AssetsAreReplacedWholeAndReadWithTheirDefaults) {
    FixedAsset asset;
    asset.id = QStringLiteral("fa-1");
    asset.schoolId = storesSchoolA;
    asset.name = QStringLiteral("Projector");
    asset.tagNumber = QStringLiteral("TAG-9");
    asset.purchaseDate = PreciseDateTime(QDateTime(QDate(2025, 1, 5), QTime(10, 0)));
    asset.purchaseValue = Money::fromRupees(45000.5);
    asset.notes = QStringLiteral("Hall");
    ASSERT_TRUE(env_.stores().saveAsset(asset));
    // The notes are cleared and a serial number added; a save that merged would leave Hall in
    // place.
    asset.notes.reset();
    asset.serialNumber = QStringLiteral("SN-1");
    const auto saved = env_.stores().saveAsset(asset);
    ASSERT_TRUE(saved);
    const auto assets = env_.stores().listAssets(storesSchoolA);
    ASSERT_TRUE(assets) << assets.failure().message.toStdString();
    ASSERT_EQ(assets->size(), 1u);
    EXPECT_EQ(assets->front(), asset) << "the second save replaced the first whole";
    const auto entries = env_.audit("inventory.asset.save");
    // Both saves have their own entry, and both carry the same id and tag, so it does not matter
    // which comes first.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].get("details").toText(), QStringLiteral("fa-1 TAG-9"));

    // Assets lie in one top-level collection and belong to a school by their `schoolId`.
    // `register` is a reserved word in C++, hence the underscore.
    const CollectionReference register_ = env_.service().collection(collections::inventoryFixedAssets);
    // Written past the service, to store a sparse record with odd values. The `id` field disagrees
    // with the document's own id, and the document's id must win.
    ASSERT_TRUE(register_.doc("fa-2").set(DocumentMap{{QStringLiteral("id"), QStringLiteral("other")},
                                                      {QStringLiteral("schoolId"), storesSchoolA},
                                                      {QStringLiteral("purchaseDate"), QStringLiteral("someday")},
                                                      {QStringLiteral("warrantyExpiry"), QString()},
                                                      {QStringLiteral("purchaseValue"), qint64{12}}}));
    const auto withDefaults = env_.stores().listAssets(storesSchoolA);
    ASSERT_TRUE(withDefaults);
    ASSERT_EQ(withDefaults->size(), 2u);
    const FixedAsset& sparse = withDefaults->at(withDefaults->at(0).id == "fa-2" ? 0 : 1);
    EXPECT_EQ(sparse.id, QStringLiteral("fa-2"));
    EXPECT_EQ(sparse.category, QStringLiteral("General"));
    // An unreadable purchase date falls back to the clock's present time instead of failing the
    // list.
    EXPECT_EQ(sparse.purchaseDate, PreciseDateTime(env_.clock.now())) << "a purchase date that is no date";
    EXPECT_FALSE(sparse.warrantyExpiry);
    // A plain integer in the store is read as whole rupees.
    EXPECT_EQ(sparse.purchaseValue, Money::fromRupees(12));
    EXPECT_EQ(sparse.status, QStringLiteral("Active"));
    EXPECT_EQ(sparse.depreciationMethodPlaceholder, QStringLiteral("straight_line_ready"));

    // A number where the name should be text is not replaced by a default, unlike the unreadable
    // purchase date above: the whole list fails.
    ASSERT_TRUE(register_.doc("fa-3").set(
        DocumentMap{{QStringLiteral("schoolId"), storesSchoolA}, {QStringLiteral("name"), qint64{7}}}));
    const auto broken = env_.stores().listAssets(storesSchoolA);
    ASSERT_FALSE(broken) << "one unreadable asset fails the register, never a shorter list";
    EXPECT_EQ(broken.failure().kind, Failure::Kind::server);
}

// 201 assets against a limit of 200 put the test exactly one past the edge; a single batch writes
// them in one commit.
TEST_F(InventoryWorkflowTest, TheRegisterReadsAtMostTwoHundredAssets) {
    const DocumentDatabase service = env_.service();
    const CollectionReference register_ = service.collection(collections::inventoryFixedAssets);
    WriteBatch batch = service.batch();
    for (int i = 0; i < 201; ++i)
        batch.set(register_.doc(QStringLiteral("fa-%1").arg(i, 3, 10, QLatin1Char('0'))),
                  DocumentMap{{QStringLiteral("schoolId"), storesSchoolA}});
    ASSERT_TRUE(batch.commit());
    const auto assets = env_.stores().listAssets(storesSchoolA);
    ASSERT_TRUE(assets);
    EXPECT_EQ(assets->size(), 200u);
}

TEST(InventoryWorkflowRefusals, OnlyStoreManagersChangeTheStores) {
    struct Case {
        const char* name;
        std::optional<AppUser> user;
    };
    const std::vector<Case> cases{{"a teacher", storesUser(UserRole::teacher, "t-1")}, {"signed out", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user is fixed when the environment is built, so each case needs its own.
        StoresEnvironment env(c.user);
        env.store(storesItem("chalk", 10));
        FixedAsset asset;
        asset.id = QStringLiteral("fa-1");
        asset.schoolId = storesSchoolA;
        // A call that was allowed is turned into a failure reading "allowed", so it fails the
        // comparison below instead of leaving nothing to compare. The lambda is generic because
        // the results carry different types.
        const auto refusalOf = [](const auto& result) {
            return result ? GenericFailure(QStringLiteral("allowed")) : result.failure();
        };
        const std::vector<Failure> refusals{
            refusalOf(env.stores().moveStock(std::nullopt, storesItem("chalk", 10), 3, QStringLiteral("OUT"))),
            refusalOf(env.stores().sendLowStockAlerts(storesSchoolA)),
            refusalOf(env.stores().saveAsset(asset)),
        };
        for (const Failure& refusal : refusals) {
            EXPECT_EQ(refusal.kind, Failure::Kind::server);
            // Someone signed out gets the same refusal as a teacher, whose role lacks the
            // permission.
            EXPECT_EQ(refusal.message, QStringLiteral("Permission denied: inventoryManage"));
        }
        testing::drainEvents();
        EXPECT_EQ(env.stockOf("chalk"), 10);
        EXPECT_TRUE(env.movements().empty());
        EXPECT_TRUE(env.all(collections::inventoryFixedAssets).empty());
        EXPECT_TRUE(env.all(collections::notices).empty());
        // A refused call leaves no audit entry either.
        EXPECT_TRUE(env.all(collections::auditLogs).empty());
    }
}

} // namespace
} // namespace morvik
