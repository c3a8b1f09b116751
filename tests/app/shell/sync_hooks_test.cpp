/*
 * Checks what the shell's provider overrides give the synchroniser: the uploads for queued fee
 * items and the table of conflict strategies. The helpers read each from a short-lived container
 * built with those overrides and hand back a value the test keeps. The fee test then drives an
 * offline edit through two rounds of synchronising and looks at the cloud, while the conflict
 * tests look keys up in a registry filled from the table. A last test joins the features' rows
 * with the core ones and looks for shared keys.
 */
#include "app/shell/sync_hooks.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/sync/conflict_strategy_registry.h"
#include "app/core/state/provider_container.h"
#include "app/shell/app_router_provider.h"

#include "app/features/fees/fee_test_stack.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

// The synchroniser's uploads as the application's container installs them.
SyncEntityUploads installedSyncUploads() {
    // The container lives only for this call; the uploads are returned by value, so the fixture
    // holds an object of its own.
    ProviderContainer container(shellProviderOverrides());
    return *container.read(syncEntityUploadsProvider);
}

// The fee stack over the uploads of the application's container instead of the fee feature's own.
class ShellSyncHooksTest : public testing::FeeStackFixture {
protected:
    // The argument is evaluated before the base class exists, so it has to come from a free
    // function and not from a member of the fixture.
    ShellSyncHooksTest() : FeeStackFixture(installedSyncUploads()) {}
};

// A plain document write would leave the cloud ledger at its stored 2000 paid: only the fee
// transactions apply the payment and keep the paid amount under the desk's ledger change.
TEST_F(ShellSyncHooksTest, QueuedFeeItemsUploadThroughTheFeeTransactions) {
    const FeeLedger stored = ledger(QStringLiteral("l1"), 12000, 2000);
    putLedgerInCloud(stored);
    goOffline();
    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 1500)));
    // Copied from the ledger as it stood before the payment, so it is built on the older paid
    // amount of 2000. Both changes are made offline and wait in the queue together.
    FeeLedger discounted = stored;
    discounted.discountApplied = rupees(500);
    ASSERT_TRUE(repository->saveFeeLedger(withEngineFigures(discounted)));
    goOnline();
    sync();
    sync();

    const auto after = cloudLedger(QStringLiteral("l1"));
    ASSERT_TRUE(after);
    // 2000 paid in the cloud plus the 1500 queued offline. Uploading the desk's copy whole would
    // put 2000 back.
    EXPECT_EQ(after->paidAmount, rupees(3500));
    EXPECT_EQ(after->discountApplied, rupees(500));
    EXPECT_EQ(row(QStringLiteral("payment_p1"))["dirty"], false);
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty());
    EXPECT_TRUE(liveItems(QStringLiteral("fee_ledger")).empty());
}

// The synchroniser's conflict table as the bootstrap registers it from the application's container.
ConflictStrategyRegistry installedConflictStrategies() {
    ProviderContainer container(shellProviderOverrides());
    ConflictStrategyRegistry registry;
    registry.applyEnterpriseDefaults(*container.read(syncConflictStrategiesProvider));
    return registry;
}

struct ConflictKeyCase {
    const char* key;
    ConflictPolicy policy;

    // GoogleTest finds this friend by argument lookup and prints the key in a failure message in
    // place of the raw bytes of the struct.
    friend void PrintTo(const ConflictKeyCase& c, std::ostream* out) { *out << c.key; }
};

class InstalledConflictStrategy : public ::testing::TestWithParam<ConflictKeyCase> {};

// Every key of the table the synchroniser has always resolved with, and keys it never registered.
TEST_P(InstalledConflictStrategy, ResolvesTheKeyWithItsStrategy) {
    // Kept in a named local because the strategy below is a reference obtained from it.
    const ConflictStrategyRegistry registry = installedConflictStrategies();
    const ConflictResolverStrategy& strategy = registry.forEntity(GetParam().key);
    EXPECT_EQ(strategy.policy(), GetParam().policy);
    // For a strategy of another class the cast gives null and the check is skipped. A merge must
    // start with no field that prefers the local value.
    if (const auto* merge = dynamic_cast<const FieldMergeStrategy*>(&strategy))
        EXPECT_TRUE(merge->locallyPreferredFields().isEmpty());
}

// Singular and plural spellings are separate keys, so both are listed where both exist.
// chat_message expects clientWins and chat_room lastWriteWins, so a lookup by shared prefix would
// fail here.
INSTANTIATE_TEST_SUITE_P(EveryKey, InstalledConflictStrategy,
                         ::testing::Values(ConflictKeyCase{"student", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"students", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"teacher", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"teachers", ConflictPolicy::fieldMerge},
                                           ConflictKeyCase{"attendance", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"homework", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"homeworks", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"fee_ledger", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"fee_ledgers", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"student_mark", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"student_marks", ConflictPolicy::newestTimestamp},
                                           ConflictKeyCase{"fee_structure", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"fee_structures", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"fee_payment", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"fee_payments", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"examination", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"examinations", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"settings", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"schoolProfile", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"school_profile", ConflictPolicy::serverWins},
                                           ConflictKeyCase{"chat_message", ConflictPolicy::clientWins},
                                           ConflictKeyCase{"chat_room", ConflictPolicy::lastWriteWins},
                                           ConflictKeyCase{"fin_journal", ConflictPolicy::lastWriteWins}));

// A feature's row that named a key of another row would silently replace its strategy.
TEST(ShellSyncConflicts, NoTwoRowsNameTheSameKey) {
    ConflictStrategyTable table = featureSyncConflicts();
    for (ConflictStrategyRow& row : coreConflictStrategies())
        table.push_back(std::move(row));
    QStringList keys;
    for (const ConflictStrategyRow& row : table)
        keys += row.keys;
    // Joined before the check, because removeDuplicates changes the list and the message should
    // still show the repeated key. It returns how many entries it dropped: a key named in two rows
    // gives 1.
    const QString named = keys.join(u' ');
    EXPECT_EQ(keys.removeDuplicates(), 0) << named.toStdString();
}

} // namespace
} // namespace morvik
