/*
 * Follows a payment from HybridFeeRepository through the local rows and the sync queue to the
 * cloud ledger and checks that its amount is added once. The tests vary what could add it again: a
 * ledger saved with the payment already in it, an offline upload, repeated synchroniser runs and a
 * second desk with its own store. Each seeds the cloud ledger first, records payments online or
 * offline, syncs, and then reads the cloud documents, the local rows or both.
 */
#include "fee_test_stack.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::processEventsUntil;

// End to end over the embedded SQLite cloud: whichever way a payment reaches the cloud, its ledger
// counts it once.
class FeeSyncOnceTest : public testing::FeeStackFixture {
protected:
    void SetUp() override { buildStack(true); }

    // What the collection does after recording a payment: the ledger it read, with the payment added.
    static FeeLedger paidInto(FeeLedger ledger, Money amount) {
        // The amount goes in before withEngineFigures runs, so the pending amount and status are
        // worked out from the new paid sum.
        ledger.paidAmount += amount;
        return withEngineFigures(std::move(ledger));
    }
    size_t vouchersOf(const QString& paymentId) {
        size_t count = 0;
        // Journal entries point back to their payment through sourceId, so a count above one means
        // the payment was posted twice.
        for (const DocumentSnapshot& entry : cloudDocuments(collections::finJournalEntries))
            if (entry.get(QStringLiteral("sourceId")).toText() == paymentId) ++count;
        return count;
    }
};

TEST_F(FeeSyncOnceTest, OnlineTheCloudWriteBeforeOrAfterTheLedgerSave) {
    for (const bool saveFirst : {true, false}) {
        SCOPED_TRACE(saveFirst ? "ledger saved before the background write" : "ledger saved after it");
        // Each pass has its own ledger and payment ids, because both passes run against the same
        // cloud and local store.
        const QString id = saveFirst ? QStringLiteral("l-before") : QStringLiteral("l-after");
        const FeeLedger stored = ledger(id, 12000, 2000);
        putLedgerInCloud(stored);
        const FeePayment paid = payment(QStringLiteral("p-") + id, id, 4000);
        ASSERT_TRUE(repository->recordPayment(paid));
        // Running the queued work here puts the background write ahead of the ledger save; without
        // it the save comes first.
        if (!saveFirst) drainEvents();
        ASSERT_TRUE(repository->saveFeeLedger(paidInto(stored, paid.amount)));
        sync();
        // A second run must find nothing left to add.
        sync();
        const auto after = cloudLedger(id);
        ASSERT_TRUE(after);
        // 2000 + 4000 = 6000 paid and 12000 - 6000 = 6000 pending. The saved ledger already holds
        // the payment, so counting it again on the payment's own write would give 10000.
        EXPECT_EQ(after->paidAmount, rupees(6000));
        EXPECT_EQ(after->pendingAmount, rupees(6000));
        EXPECT_EQ(after->status, feeStatusPartial);
        EXPECT_EQ(vouchersOf(paid.id), 1u);
        EXPECT_EQ(row(QStringLiteral("payment_") + paid.id)["dirty"], false);
    }
}

TEST_F(FeeSyncOnceTest, AnOfflinePaymentReachesItsLedgerWhenSynced) {
    putLedgerInCloud(ledger(QStringLiteral("l1"), 12000, 2000));
    goOffline();
    // The record-payment form records the payment alone, without a student.
    FeePayment paid = payment(QStringLiteral("p1"), QStringLiteral("l1"), 1500);
    paid.studentId.clear();
    ASSERT_TRUE(repository->recordPayment(paid));
    drainEvents();
    // Offline nothing has reached the cloud, so its ledger still has the 2000 it was seeded with.
    EXPECT_EQ(cloudLedger(QStringLiteral("l1"))->paidAmount, rupees(2000));
    goOnline();
    sync();
    sync();
    const auto stored = offline.cloud->collection(collections::feePayments).doc(QStringLiteral("p1")).get();
    ASSERT_TRUE(stored && stored->exists());
    // The whole payment is compared, so the stored document must also keep the student id empty.
    EXPECT_EQ(feePaymentFromDocument(*stored).value(), paid);
    // 2000 + 1500 = 3500, reached from the payment upload alone, since this test never saves a
    // ledger.
    EXPECT_EQ(cloudLedger(QStringLiteral("l1"))->paidAmount, rupees(3500));
    EXPECT_EQ(row(QStringLiteral("payment_p1"))["dirty"], false);
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty());
    EXPECT_EQ(vouchersOf(QStringLiteral("p1")), 1u);
}

// The ledger list reads the local copy first: it shows a payment as soon as it is recorded, and once
// synced the ledger still counts it once.
TEST_F(FeeSyncOnceTest, ARecordedPaymentShowsOnTheLocalLedgerAtOnceAndCountsOnce) {
    putLedgerInCloud(ledger(QStringLiteral("l1"), 12000, 2000));
    // A failed read or a count other than one gives nullopt, which equals no amount, so the
    // comparisons below fail on it.
    const auto paidOnLocalLedger = [&]() -> std::optional<Money> {
        auto ledgers = repository->getStudentLedgers(school, year);
        if (!ledgers || ledgers->size() != 1) return std::nullopt;
        return ledgers->front().paidAmount;
    };
    // This read also brings the cloud ledger into the local store, where the offline payment below
    // can be added to it.
    ASSERT_EQ(paidOnLocalLedger(), rupees(2000));
    drainEvents();
    goOffline();
    FeePayment paid = payment(QStringLiteral("p1"), QStringLiteral("l1"), 1500);
    paid.studentId.clear();
    ASSERT_TRUE(repository->recordPayment(paid));
    EXPECT_EQ(paidOnLocalLedger(), rupees(3500));
    // The local ledger changed but is not queued: the payment is what gets uploaded, and the
    // amount reaches the cloud ledger through it.
    EXPECT_TRUE(liveItems(QStringLiteral("fee_ledger")).empty());

    goOnline();
    sync();
    sync();
    EXPECT_EQ(cloudLedger(QStringLiteral("l1"))->paidAmount, rupees(3500));
    EXPECT_EQ(paidOnLocalLedger(), rupees(3500));
    // The read above can start a background refresh from the cloud. Letting it finish and reading
    // again shows that the refreshed copy does not gain or lose the payment.
    drainEvents();
    EXPECT_EQ(paidOnLocalLedger(), rupees(3500));
}

TEST_F(FeeSyncOnceTest, TwoStoresPayingIntoOneLedgerOfflineThenSyncing) {
    const FeeLedger stored = ledger(QStringLiteral("l1"), 12000, 2000);
    putLedgerInCloud(stored);
    testing::TemporaryFolder otherFolder;
    testing::MemoryOfflineStack other{otherFolder.path(), syncEntityUploadsOf(feeCollections())};
    // Both stacks must share one cloud, and it has to be in place before build(). The folder,
    // local database and network switch stay separate.
    other.cloud = offline.cloud;
    ASSERT_TRUE(other.build());
    ASSERT_TRUE(processEventsUntil([&] { return !other.stack.syncManager().currentStatus().isRunning; }));
    HybridFeeRepository otherRepository(cloudSide, OfflineRegisterStore::servicesOf(other.stack), posting);

    goOffline();
    other.network->set(false);
    // Each desk read the same ledger and adds its own payment to it.
    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p-a"), QStringLiteral("l1"), 1000)));
    ASSERT_TRUE(repository->saveFeeLedger(paidInto(stored, rupees(1000))));
    ASSERT_TRUE(otherRepository.recordPayment(payment(QStringLiteral("p-b"), QStringLiteral("l1"), 3000)));
    // This desk's ledger holds 2000 + 3000 = 5000 paid and knows nothing of the other desk's 1000.
    // The discount is added afterwards, so the figures are worked out once more before saving.
    FeeLedger discounted = paidInto(stored, rupees(3000));
    discounted.discountApplied = rupees(500);
    ASSERT_TRUE(otherRepository.saveFeeLedger(withEngineFigures(discounted)));

    goOnline();
    sync();
    other.network->set(true);
    drainEvents();
    const QFuture<void> run = other.stack.syncManager().syncAll(school, true);
    ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
    drainEvents();
    // The first desk syncs again after the second one has uploaded, to show that its older ledger
    // does not undo the result.
    sync();

    const auto after = cloudLedger(QStringLiteral("l1"));
    ASSERT_TRUE(after);
    // 2000 + 1000 + 3000 = 6000 paid. Keeping either desk's saved sum, 3000 or 5000, would lose
    // the other's payment. The discount comes from one desk only, and 12000 - 6000 - 500 = 5500
    // stays pending.
    EXPECT_EQ(after->paidAmount, rupees(6000));
    EXPECT_EQ(after->discountApplied, rupees(500));
    EXPECT_EQ(after->pendingAmount, rupees(5500));
    EXPECT_EQ(after->status, feeStatusPartial);
    EXPECT_EQ(cloudDocuments(collections::feePayments).size(), 2u);
}

} // namespace
} // namespace morvik
