/*
 * Tests the failures that the in-memory backend can be told to produce, and how the database
 * plugins open, share a client and apply access rules. The fault tests set a failure on the
 * backend, then work through an ordinary client and check what reads, writes, listeners and
 * transactions report. Listener deliveries wait for the event loop, so the order of switching the
 * backend and draining events decides what a listener sees. The plugin tests keep hold of the
 * backend they pass in, to reach the same store with callers of their own.
 */
#include "document_database_fixture.h"
#include "document_database/tenant_access_rules.h"

#include "support/event_loop.h"

namespace morvik::testing {
namespace {

class MemoryDocumentDatabaseFaults : public ::testing::Test {
protected:
    // Kept as the concrete type to reach the failure controls, and declared before `db_`, which is
    // built from it.
    std::shared_ptr<MemoryDocumentDatabase> backend_ = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase db_{backend_};
};

TEST_F(MemoryDocumentDatabaseFaults, NextOperationsFailWithTheChosenCode) {
    const DocumentReference document = db_.collection("students").doc("s1");
    ASSERT_TRUE(document.set({{"n", 1}}));

    // Each call uses up one failure, whatever its kind: the read, the query and the write below
    // take the three.
    backend_->failNextOperations(3, errorCodes::deadlineExceeded, "slow");
    EXPECT_EQ(document.get().error().message(), "deadline-exceeded: slow");
    EXPECT_EQ(db_.collection("students").get().error().code(), errorCodes::deadlineExceeded);
    EXPECT_EQ(document.set({{"n", 2}}).error().code(), errorCodes::deadlineExceeded);
    EXPECT_EQ(document.get()->get("n"), DocumentValue(1)) << "the failed write wrote nothing; the fourth call works";
}

TEST_F(MemoryDocumentDatabaseFaults, UnreachableFailsEverythingUntilReachableAgain) {
    const DocumentReference document = db_.collection("students").doc("s1");
    QStringList deliveries;
    auto registration =
        db_.collection("students").addSnapshotListener([&](const PlatformResult<QuerySnapshot>& snapshot) {
            deliveries << idsOf(snapshot).join(',');
        });
    // Delivers the first snapshot, of an empty collection, before anything fails; it is the empty
    // text in the expected deliveries.
    drainEvents();

    backend_->setUnreachable(true);
    for (const auto& error :
         {document.get().error(), document.set({{"n", 1}}).error(), db_.collection("students").count().error(),
          db_.batch().set(document, {{"n", 1}}).commit().error()})
        EXPECT_EQ(error.message(), "unavailable: The service is currently unavailable.");

    // A change made while unreachable reaches the listener as the error that ends it.
    backend_->setUnreachable(false);
    // This commit succeeds, but its delivery is still waiting when the backend becomes
    // unreachable, so the drain below brings the error instead of `s1`.
    ASSERT_TRUE(document.set({{"n", 1}}));
    backend_->setUnreachable(true);
    drainEvents();
    backend_->setUnreachable(false);
    // Written after the error has ended the listener, so it is stored but adds no third delivery.
    ASSERT_TRUE(document.set({{"n", 2}}));
    drainEvents();
    EXPECT_EQ(deliveries, (QStringList{"", "error: unavailable: The service is currently unavailable."}));
    EXPECT_EQ(document.get()->get("n"), DocumentValue(2));
}

TEST_F(MemoryDocumentDatabaseFaults, TransactionsDoNotRetryOtherFailures) {
    const DocumentReference document = db_.collection("sequences").doc("s");
    int attempts = 0;
    // Only one failure is set, so a retry would succeed and show as a second attempt.
    backend_->failNextOperations(1, errorCodes::unavailable);
    auto result = db_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        ++attempts;
        transaction.set(document, {{"n", 1}});
        return {};
    });
    EXPECT_EQ(result.error().code(), errorCodes::unavailable);
    EXPECT_EQ(attempts, 1);
}

TEST(DocumentDatabasePlugin, GivesTheDatabaseOnlyOnceOpen) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    auto plugin = createMemoryDocumentDatabasePlugin(backend);
    EXPECT_FALSE(plugin->isOpen());
    EXPECT_EQ(plugin->database().error().code(), errorCodes::failedPrecondition);
    ASSERT_TRUE(plugin->open());
    // Opening a plugin that is already open succeeds again.
    ASSERT_TRUE(plugin->open());
    auto first = plugin->database();
    auto second = plugin->database();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    first->setCaller(CallerIdentity{"u1", "teacher", "school1"});
    EXPECT_EQ(second->caller().uid, "u1") << "one shared client";
}

TEST(DocumentDatabasePlugin, HoldsCallersToTheRulesItWasHandedFromItsOpening) {
    auto backend = std::make_shared<MemoryDocumentDatabase>();
    auto plugin = createMemoryDocumentDatabasePlugin(backend);
    ASSERT_TRUE(plugin->open());
    const CallerIdentity teacher{"u1", "teacher", "school1"};
    // Makes a new client for each write, so the outcome depends on the rules the backend holds at
    // that moment.
    const auto writeHomework = [&] {
        return DocumentDatabase(backend, teacher).collection("homeworks").doc("h1").set({{"schoolId", "school1"}});
    };
    const auto refused = writeHomework();
    ASSERT_FALSE(refused) << "before the application's table only the platform gets through";
    EXPECT_EQ(refused.error().code(), errorCodes::permissionDenied);
    // The service caller gets through without a table, and even without the `schoolId` field.
    EXPECT_TRUE(DocumentDatabase(backend, serviceCallerIdentity()).collection("homeworks").doc("h0").set({}));

    TenantAccessRule homeworks;
    homeworks.collection = "homeworks";
    homeworks.scopeField = "schoolId";
    homeworks.readPermissions = homeworks.writePermissions = QStringList{"homeworkManage"};
    // The teacher's role grants the permission that the rule asks for, and the document's
    // `schoolId` is the teacher's own school, so the same write now passes.
    plugin->setTenantAccessRules(TenantAccessRuleTable{{homeworks}, {{"teacher", {"homeworkManage"}}}});
    EXPECT_TRUE(writeHomework()) << "a table handed to an open store holds at once";

    auto later = std::make_shared<MemoryDocumentDatabase>();
    auto handedBeforeOpening = createMemoryDocumentDatabasePlugin(later);
    // In this table the teacher's role grants nothing, so the write is refused once the plugin is
    // open.
    handedBeforeOpening->setTenantAccessRules(TenantAccessRuleTable{{homeworks}, {{"teacher", {}}}});
    ASSERT_TRUE(handedBeforeOpening->open());
    EXPECT_FALSE(DocumentDatabase(later, teacher).collection("homeworks").doc("h1").set({{"schoolId", "school1"}}));
}

TEST(DocumentDatabasePlugin, EmbeddedPluginReportsAStoreItCannotOpen) {
    TemporaryFolder folder;
    // A plain file takes the place of the store's folder, so opening has to fail; the file must
    // keep its content.
    folder.write("cloud", "a file where the folder should be");
    auto plugin = createEmbeddedDocumentDatabasePlugin(folder.filePath("cloud"));
    auto opened = plugin->open();
    ASSERT_FALSE(opened);
    EXPECT_FALSE(plugin->isOpen());
    EXPECT_EQ(folder.read("cloud"), "a file where the folder should be");
}

} // namespace
} // namespace morvik::testing
