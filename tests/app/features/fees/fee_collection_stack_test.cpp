/*
 * Collects two fee payments through the collection service, one online and one offline, and checks
 * that the cloud counts each exactly once. The service writes through the fixture's repository,
 * sync() carries the work to the cloud, and the cloud's ledger, vouchers and payments are then
 * compared with the amounts paid.
 */
#include "fee_test_stack.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/fees/data/fee_collections.h"

#include "app/features/fees/data/fee_collection_service.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

// The collection service over the offline-first fee repository and the embedded SQLite cloud.
class FeeCollectionStackTest : public testing::FeeStackFixture {
protected:
    void SetUp() override { buildStack(true); }

    FeeCollectionService collector() {
        return FeeCollectionService(FeeCollectionService::Sources{
            *offline.cloud, repository, nullptr,
            [] {
                return std::optional<FeeCollectionActor>(FeeCollectionActor{
                    AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = school}, school});
            },
            &offline.clock, [this] { return QStringLiteral("pay-%1").arg(++ids); }});
    }
    // Counts the journal entries in the cloud whose sourceId is the payment's id, so a payment
    // posted twice gives 2.
    size_t vouchersOf(const QString& paymentId) {
        size_t count = 0;
        for (const DocumentSnapshot& entry : cloudDocuments(collections::finJournalEntries))
            if (entry.get(QStringLiteral("sourceId")).toText() == paymentId) ++count;
        return count;
    }

    // Numbers the payments, pay-1 and then pay-2; it is raised before use.
    int ids = 0;
};

TEST_F(FeeCollectionStackTest, EachPaymentIsCountedOnceOnlineAndOffline) {
    const FeeLedger stored = ledger(QStringLiteral("l1"), 12000, 2000);
    putLedgerInCloud(stored);
    FeeCollectionService service = collector();

    const auto online = service.collectPayment(stored, rupees(1000), QStringLiteral("Cash"), QString());
    ASSERT_TRUE(online) << online.failure().message.toStdString();
    sync();
    // The second sync must change nothing: 2000 already paid plus 1000 stays 3000.
    sync();
    EXPECT_EQ(cloudLedger(QStringLiteral("l1"))->paidAmount, rupees(3000));
    EXPECT_EQ(vouchersOf(online->payment.id), 1u);

    goOffline();
    // Starts from the cloud's ledger, because `stored` still says 2000 paid and would lose the
    // first payment.
    const auto offlinePaid =
        service.collectPayment(*cloudLedger(QStringLiteral("l1")), rupees(500), QStringLiteral("Cheque"), QString());
    ASSERT_TRUE(offlinePaid) << offlinePaid.failure().message.toStdString();
    drainEvents();
    goOnline();
    sync();
    sync();
    const auto after = cloudLedger(QStringLiteral("l1"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->paidAmount, rupees(3500));
    // 12000 total less 3500 paid leaves 8500.
    EXPECT_EQ(after->pendingAmount, rupees(8500));
    EXPECT_EQ(after->status, feeStatusPartial);
    EXPECT_EQ(vouchersOf(offlinePaid->payment.id), 1u);
    EXPECT_EQ(cloudDocuments(collections::feePayments).size(), 2u);
    // No payment may be left waiting in the queue.
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty());
}

} // namespace
} // namespace morvik
