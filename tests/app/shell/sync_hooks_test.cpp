#include "app/shell/sync_hooks.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"
#include "app/shell/app_router_provider.h"

#include "app/features/fees/fee_test_stack.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The synchroniser's uploads as the application's container installs them.
SyncEntityUploads installedSyncUploads() {
    ProviderContainer container(shellProviderOverrides());
    return *container.read(syncEntityUploadsProvider);
}

// The fee stack over the uploads of the application's container instead of the fee feature's own.
class ShellSyncHooksTest : public testing::FeeStackFixture {
protected:
    ShellSyncHooksTest() : FeeStackFixture(installedSyncUploads()) {}
};

// A plain document write would leave the cloud ledger at its stored 2000 paid: only the fee
// transactions apply the payment and keep the paid amount under the desk's ledger change.
TEST_F(ShellSyncHooksTest, QueuedFeeItemsUploadThroughTheFeeTransactions) {
    const FeeLedger stored = ledger(QStringLiteral("l1"), 12000, 2000);
    putLedgerInCloud(stored);
    goOffline();
    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 1500)));
    FeeLedger discounted = stored;
    discounted.discountApplied = 500;
    ASSERT_TRUE(repository->saveFeeLedger(withEngineFigures(discounted)));
    goOnline();
    sync();
    sync();

    const auto after = cloudLedger(QStringLiteral("l1"));
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(after->paidAmount, 3500);
    EXPECT_DOUBLE_EQ(after->discountApplied, 500);
    EXPECT_EQ(row(QStringLiteral("payment_p1"))["dirty"], false);
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty());
    EXPECT_TRUE(liveItems(QStringLiteral("fee_ledger")).empty());
}

} // namespace
} // namespace morvik
