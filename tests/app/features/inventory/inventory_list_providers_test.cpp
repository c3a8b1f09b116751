/*
 * Checks the inventory list notifiers against a store that applies the application's access rules,
 * without any screen. The environment class signs a user in, starts the container and reads or
 * writes the school's collections directly, so a test can compare what a notifier reports with
 * what was really stored. Tests first watch the lists concerned, then write through a notifier and
 * read the lists again, since a write is expected to reload them, including the item list when a
 * purchase or a movement changes stock. The last test tries writes for users without the
 * permission.
 */
#include "app/features/inventory/presentation/inventory_list_providers.h"

#include "app/core/session/session_providers.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/core/session/core_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

namespace morvik {
namespace {

const QString listsSchoolA = QStringLiteral("school-a");
// One fixed time for all the records made here, so whole records can be compared for equality
// after a round trip through the store.
const PreciseDateTime listsMadeAt(QDateTime(QDate(2026, 4, 1), QTime(9, 30)));

AppUser listsUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = listsSchoolA};
}

// The id doubles as the name, so the order of a list of these items can be told from their ids.
// Opening and current stock start equal.
InventoryItem listsItem(const QString& id, qint64 stock) {
    InventoryItem item;
    item.id = id;
    item.schoolId = listsSchoolA;
    item.name = id;
    item.code = id.toUpper();
    item.category = QStringLiteral("Stationery");
    item.unit = QStringLiteral("Box");
    item.openingStock = stock;
    item.currentStock = stock;
    item.createdAt = listsMadeAt;
    item.updatedAt = listsMadeAt;
    return item;
}

// The fields are given by position and must follow the order in which the struct declares them. An
// empty id marks a category not stored yet.
InventoryCategory listsCategory(const QString& id, const QString& name) {
    return InventoryCategory{id, name, QString(), listsSchoolA, true, listsMadeAt, listsMadeAt};
}

// The inventory lists of school A as `user` sees them under the application's access rules; the
// working school is the user's own.
class InventoryListsEnvironment : public testing::RuledSignedInContainer {
public:
    explicit InventoryListsEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        // No school is chosen over the user's own, which leaves the user's schoolId to decide.
        // That is the school stored() reads, so the notifiers and the checks look at the same
        // place.
        start({effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return std::nullopt; })});
    }

    CollectionReference stored(const QString& collection) const {
        return service().collection(collections::schools).doc(listsSchoolA).collection(collection);
    }
    // A failed read is reported as a test failure and then gives an empty list, so a test that
    // expects nothing stored cannot pass on an unreadable collection.
    std::vector<DocumentSnapshot> all(const QString& collection) const {
        auto snapshot = stored(collection).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    void store(const InventoryItem& item) {
        ASSERT_TRUE(
            stored(collections::inventoryItems).doc(item.id).set(documentMapFromJson(inventoryItemToJson(item))));
    }
    // Gives -1 for an item that is missing or unreadable, a value that stands apart from a real
    // stock of 0.
    qint64 stockOf(const QString& id) const {
        const auto read = stored(collections::inventoryItems).doc(id).get();
        return read && read->exists() ? read->get("currentStock").toInteger() : -1;
    }
    // Watches a list with a listener that does nothing. Callers hold the returned handle in a
    // local until the test ends, so the list stays watched while it is written to and reloaded.
    template <class P> auto keep(const P& provider) {
        return container().watch(provider, [](const auto&) {});
    }
};

class InventoryListsTest : public ::testing::Test {
protected:
    InventoryListsEnvironment env_{listsUser(UserRole::inventoryManager)};
};

TEST_F(InventoryListsTest, ANewCategoryGetsAnAutomaticIdAndIsUpdatedInPlaceNextTime) {
    const auto kept = env_.keep(inventoryCategoriesProvider);
    // The empty id asks for a new document, which gets an automatic id of 20 characters; the
    // notifier reloads the list, from which the id is then read.
    ASSERT_TRUE(env_.container().notifier(inventoryCategoriesProvider).save(listsCategory(QString(), "Paper")));
    const auto listed = env_.container().read(inventoryCategoriesProvider);
    ASSERT_TRUE(listed.hasValue());
    ASSERT_EQ(listed.value().size(), 1u);
    InventoryCategory saved = listed.value().front();
    EXPECT_EQ(saved.id.size(), 20);
    EXPECT_EQ(saved.name, QStringLiteral("Paper"));
    EXPECT_EQ(saved.createdAt, listsMadeAt) << "the other fields as the caller made them";

    saved.name = QStringLiteral("Paper and card");
    ASSERT_TRUE(env_.container().notifier(inventoryCategoriesProvider).save(saved));
    const auto documents = env_.all(collections::inventoryCategories);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].id(), saved.id);
    EXPECT_EQ(env_.container().read(inventoryCategoriesProvider).value(), std::vector<InventoryCategory>{saved});
}

TEST_F(InventoryListsTest, AFailedWriteIsReportedAndTheListStillReloads) {
    const auto kept = env_.keep(inventoryCategoriesProvider);
    ASSERT_TRUE(env_.container().notifier(inventoryCategoriesProvider).save(listsCategory(QString(), "Ink")));
    // A category with an id is taken as an existing one. No c-9 was ever stored, so the update
    // fails, and the list must still hold its one entry, Ink.
    const auto missing = env_.container().notifier(inventoryCategoriesProvider).save(listsCategory("c-9", "Chalk"));
    ASSERT_FALSE(missing) << "an update of a missing category is no success";
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    const auto listed = env_.container().read(inventoryCategoriesProvider);
    ASSERT_TRUE(listed.hasValue());
    EXPECT_EQ(listed.value().size(), 1u);

    DocumentMap broken = documentMapFromJson(inventoryCategoryToJson(listsCategory("c-2", "Broken")));
    // A createdAt of this type is one the list cannot read back. The document is written past the
    // notifier, so the list first meets it on the next reload.
    broken.set(QStringLiteral("createdAt"), Timestamp::fromMicrosSinceEpoch(5));
    ASSERT_TRUE(env_.stored(collections::inventoryCategories).doc("c-2").set(broken));
    // Removing an id that does not exist succeeds, and it still reloads the list; that reload is
    // what meets the broken document.
    EXPECT_TRUE(env_.container().notifier(inventoryCategoriesProvider).remove(QStringLiteral("c-none")));
    EXPECT_TRUE(env_.container().read(inventoryCategoriesProvider).hasError())
        << "a reload that fails is the list's error, never an empty list";
}

TEST_F(InventoryListsTest, AListOfMoreThanAPageLoadsUntilItIsWholeAPageATurn) {
    for (int index = 0; index < 1'201; ++index)
        env_.store(listsItem(QStringLiteral("i-%1").arg(index, 4, 10, QChar('0')), 1));
    // Records the size of each finished state. Loading states are left out, so a partial list
    // published as finished would add an entry smaller than 1201.
    std::vector<std::size_t> seen;
    const auto items = env_.container().watch(inventoryItemsProvider, [&seen](const auto& state) {
        if (state.hasValue() && !state.isLoading()) seen.push_back(state.value().size());
    });
    EXPECT_TRUE(env_.container().read(inventoryItemsProvider).isLoading());
    int turns = 0;
    // Each turn of the event loop lets the loading go further. The limit of 10 turns makes a load
    // that never ends fail the test instead of hanging it.
    while (env_.container().read(inventoryItemsProvider).isLoading() && turns < 10) {
        QCoreApplication::processEvents();
        ++turns;
    }
    EXPECT_GE(turns, 1) << "the later pages are read on later turns";
    EXPECT_LT(turns, 10);
    // The braces make a vector with the single element 1201, not one of 1201 elements, so the list
    // must have been reported finished exactly once.
    EXPECT_EQ(seen, std::vector<std::size_t>{1'201}) << "a part of the list is never shown as the whole";
}

TEST_F(InventoryListsTest, APurchaseIsReceivedWholeWithOneMovementPerLine) {
    env_.store(listsItem("chalk", 10));
    env_.store(listsItem("duster", 2));
    // Both lists are watched before the purchase, so the checks at the end show that the purchase
    // reloads them and not that they were first read afterwards.
    const auto items = env_.keep(inventoryItemsProvider);
    const auto movements = env_.keep(inventoryTransactionsProvider);
    ASSERT_EQ(env_.container().read(inventoryItemsProvider).value().front().currentStock, 10);

    PurchaseEntry purchase;
    purchase.schoolId = listsSchoolA;
    purchase.vendorId = QStringLiteral("v-1");
    purchase.invoiceNumber = QStringLiteral("INV-7");
    purchase.purchaseDate = listsMadeAt;
    // The lines add up to the total given below: 4 x 12.5 = 50 and 3 x 40 = 120, together 170.
    purchase.items = {PurchaseItem{QStringLiteral("chalk"), QStringLiteral("chalk"), 4, 12.5},
                      PurchaseItem{QStringLiteral("duster"), QStringLiteral("duster"), 3, 40}};
    purchase.totalAmount = 170;
    purchase.createdAt = listsMadeAt;
    ASSERT_TRUE(env_.container().notifier(purchaseEntriesProvider).save(purchase));

    EXPECT_EQ(env_.stockOf("chalk"), 14);
    EXPECT_EQ(env_.stockOf("duster"), 5);
    ASSERT_EQ(env_.all(collections::purchaseEntries).size(), 1u);
    const auto stored = env_.all(collections::inventoryTransactions);
    ASSERT_EQ(stored.size(), 2u);
    for (const DocumentSnapshot& document : stored) {
        const auto movement = inventoryTransactionFromDocument(document);
        ASSERT_TRUE(movement);
        EXPECT_EQ(movement->transactionType, QStringLiteral("IN"));
        EXPECT_EQ(movement->remarks, QStringLiteral("Purchase entry"));
        EXPECT_EQ(movement->referenceNumber, QStringLiteral("INV-7"));
        EXPECT_EQ(movement->associatedParty, QStringLiteral("v-1"));
        EXPECT_EQ(movement->transactionDate, listsMadeAt);
        EXPECT_EQ(movement->id.size(), 20);
    }
    EXPECT_EQ(env_.container().read(inventoryItemsProvider).value().front().currentStock, 14)
        << "the item list is read again";
    EXPECT_EQ(env_.container().read(inventoryTransactionsProvider).value().size(), 2u)
        << "the movement list is read again";

    purchase.invoiceNumber = QStringLiteral("INV-8");
    // The chalk and duster lines are still in the purchase and valid by themselves. Stored line by
    // line, they would raise chalk to 14 + 4 = 18 before the missing item was met; the stock
    // staying at 14 shows that all lines stand or fall together.
    purchase.items.push_back(PurchaseItem{QStringLiteral("no-such-item"), QStringLiteral("Ghost"), 1, 1});
    const auto refused = env_.container().notifier(purchaseEntriesProvider).save(purchase);
    ASSERT_FALSE(refused) << "a line naming a missing item is reported";
    EXPECT_EQ(env_.all(collections::purchaseEntries).size(), 1u);
    EXPECT_EQ(env_.all(collections::inventoryTransactions).size(), 2u);
    EXPECT_EQ(env_.stockOf("chalk"), 14) << "no line of the refused purchase moved stock";
}

TEST_F(InventoryListsTest, AMovementMovesTheStockAndTheItemListLoadsAgain) {
    env_.store(listsItem("chalk", 10));
    const auto items = env_.keep(inventoryItemsProvider);
    const auto movements = env_.keep(inventoryTransactionsProvider);
    InventoryTransaction out;
    out.schoolId = listsSchoolA;
    out.itemId = QStringLiteral("chalk");
    out.itemName = QStringLiteral("chalk");
    out.transactionType = QStringLiteral("OUT");
    out.quantity = 3;
    out.transactionDate = listsMadeAt;
    out.createdAt = listsMadeAt;
    // Saved through the movement list, yet the item list must change too: 10 - 3 = 7.
    ASSERT_TRUE(env_.container().notifier(inventoryTransactionsProvider).addTransaction(out));
    EXPECT_EQ(env_.container().read(inventoryItemsProvider).value().front().currentStock, 7);
    ASSERT_EQ(env_.container().read(inventoryTransactionsProvider).value().size(), 1u);

    ASSERT_TRUE(env_.container().notifier(inventoryItemsProvider).deleteItem(QStringLiteral("chalk")));
    EXPECT_TRUE(env_.container().read(inventoryItemsProvider).value().empty());
}

TEST_F(InventoryListsTest, NamedListsStoreTrimmedNamesAndListThemByLowerCasedName) {
    const auto units = inventoryNamedListProvider(QStringLiteral("units"));
    const auto kept = env_.keep(units);
    for (const char* name : {"kg", "  Box ", "bag"})
        ASSERT_TRUE(env_.container().notifier(units).add(QString::fromUtf8(name)));
    // A blank name counts as success although nothing is stored, so its being dropped shows in the
    // count of 3 further down and not in this result.
    ASSERT_TRUE(env_.container().notifier(units).add(QStringLiteral("   ")));
    QStringList names;
    const auto listed = env_.container().read(units);
    ASSERT_TRUE(listed.hasValue());
    for (const DocumentMap& entry : listed.value())
        names << entry.value(QStringLiteral("name")).toText();
    // Compared in lower case, box falls between bag and kg. Compared as written, Box would come
    // first, as capitals sort before small letters.
    EXPECT_EQ(names, (QStringList{"bag", "Box", "kg"}));

    const auto stored = env_.all(collections::inventoryUnits);
    ASSERT_EQ(stored.size(), 3u) << "a blank name is stored nowhere";
    for (const DocumentSnapshot& document : stored) {
        // The keys are sorted because their order is not what is tested. The id is not among the
        // stored fields; the list entries carry it beside them, which the search for Box relies
        // on.
        QStringList keys = document.data().keys();
        keys.sort();
        EXPECT_EQ(keys, (QStringList{"createdAt", "description", "name"}));
        EXPECT_EQ(document.get("description").toText(), QString());
        EXPECT_TRUE(document.get("createdAt").isTimestamp());
    }
    const QString boxId = [&] {
        for (const DocumentMap& entry : listed.value())
            if (entry.value(QStringLiteral("name")).toText() == "Box")
                return entry.value(QStringLiteral("id")).toText();
        return QString();
    }();
    ASSERT_TRUE(env_.container().notifier(units).remove(boxId));
    EXPECT_EQ(env_.container().read(units).value().size(), 2u);
    EXPECT_TRUE(env_.all(collections::inventoryWarehouses).empty());

    // The name must belong to a known named list. For items, both reading and adding fail, so the
    // real item collection cannot be filled through this provider.
    const auto other = inventoryNamedListProvider(QStringLiteral("items"));
    const auto keptOther = env_.keep(other);
    EXPECT_TRUE(env_.container().read(other).hasError());
    EXPECT_FALSE(env_.container().notifier(other).add(QStringLiteral("x"))) << "no other collection is a named list";
}

TEST(InventoryListRefusals, WritesNeedInventoryManageAndWriteNothing) {
    struct Case {
        const char* name;
        std::optional<AppUser> user;
    };
    for (const Case& c : std::vector<Case>{{"a teacher", listsUser(UserRole::teacher)}, {"signed out", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        // A new environment for each user, so the checks for empty collections concern that user's
        // writes alone.
        InventoryListsEnvironment env(c.user);
        ProviderContainer& container = env.container();
        const auto refusalOf = [](const FailureOr<void>& result) {
            return result ? QStringLiteral("allowed") : result.failure().message;
        };
        const QStringList refusals{
            refusalOf(container.notifier(inventoryCategoriesProvider).save(listsCategory(QString(), "Paper"))),
            refusalOf(container.notifier(inventoryItemsProvider).saveItem(listsItem(QString(), 1))),
            refusalOf(container.notifier(inventoryNamedListProvider(QStringLiteral("units"))).add("kg")),
        };
        for (const QString& refusal : refusals)
            EXPECT_EQ(refusal, QStringLiteral("Permission denied: inventoryManage"));
        EXPECT_TRUE(env.all(collections::inventoryCategories).empty());
        EXPECT_TRUE(env.all(collections::inventoryItems).empty());
        EXPECT_TRUE(env.all(collections::inventoryUnits).empty());
    }
}

} // namespace
} // namespace morvik
