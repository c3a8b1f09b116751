/*
 * Exercises the posting of fee payments, payroll runs and library fines to the ledger in the
 * background. A call returns a future that finishes while events are processed, so the tests wait
 * for it and then inspect the cloud documents, the local rows, the sync queue and what the
 * repository lists. The rule behind most tests is that one source event gives one voucher, whether
 * it is posted again, twice at once, offline or after a sync. Unusable postings are dropped
 * silently, and repository failures end in a console line while the future still finishes.
 */
#include "app/features/accounting/data/accounting_posting_service.h"

#include "ledger_test_stack.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::LedgerStackFixture;
using testing::processEventsUntil;

class AccountingPostingServiceTest : public LedgerStackFixture {
protected:
    void SetUp() override {
        LedgerStackFixture::SetUp();
        // The service gets functions for the cloud and the offline stack, and a plain pointer to
        // the clock. The stack belongs to the fixture, so the shared pointer is given a deleter
        // that does nothing; the default one would delete an object that was never allocated on
        // its own.
        service.emplace(AccountingPostingService::Sources{
            [this] { return offline.cloud; },
            [this] { return std::shared_ptr<HybridOfflineBootstrap>(&offline.stack, [](HybridOfflineBootstrap*) {}); },
            &offline.clock});
    }

    // Runs the event loop until the posting is finished. A timeout marks the test as failed, but
    // the assertion only leaves this helper, so the calling test goes on.
    static void waitFor(const QFuture<void>& posting) {
        ASSERT_TRUE(processEventsUntil([&] { return posting.isFinished(); }));
    }
    // The payment id is what identifies the event: two calls with the same id describe the same
    // payment. It is repeated in the narration so that a voucher can be traced back to it.
    FeePaymentPosting fee(const QString& paymentId, Money amount = Money::fromRupees(1500),
                          const QString& mode = QStringLiteral("Cash")) {
        return FeePaymentPosting{school, paymentId, amount, mode, QStringLiteral("Fee payment ") + paymentId};
    }
    // Reads through the repository and not from the cloud, so vouchers kept on the device are
    // listed too, and only those of the fixture's school.
    std::vector<JournalEntry> listed() { return repository(true).listJournals(school).value(); }

    // Optional so that a test can rebuild the service with other sources, or destroy it while a
    // posting is under way.
    std::optional<AccountingPostingService> service;
};

// The cloud is still empty right after the call, which shows that the work is deferred and does
// not hold up the caller. The voucher has no creator and leaves no audit record, even though this
// first posting also stores the eleven accounts of the standard chart.
TEST_F(AccountingPostingServiceTest, PostsAfterTheCallReturnsAsTheSystem) {
    const QFuture<void> posting = service->postFeePayment(fee(QStringLiteral("p1")));
    EXPECT_TRUE(cloudDocuments(collections::finJournalEntries).empty());
    waitFor(posting);
    const auto vouchers = cloudDocuments(collections::finJournalEntries);
    ASSERT_EQ(vouchers.size(), 1u);
    const JournalEntry entry = journalFromDocument(vouchers.front(), offline.clock);
    EXPECT_EQ(entry.lines[0].accountCode, QStringLiteral("1000"));
    EXPECT_EQ(entry.lines[1].accountCode, QStringLiteral("4000"));
    EXPECT_EQ(entry.sourceModule, QStringLiteral("fees"));
    EXPECT_EQ(entry.sourceId, QStringLiteral("p1"));
    EXPECT_FALSE(entry.createdBy.has_value());
    EXPECT_EQ(entry.narration, QStringLiteral("Fee payment p1"));
    EXPECT_TRUE(cloudDocuments(collections::auditLogs).empty());
    EXPECT_EQ(cloudDocuments(collections::finAccounts).size(), 11u);
}

TEST_F(AccountingPostingServiceTest, OnePaymentPostedTwiceOrTwiceAtOnceIsOneVoucher) {
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    const QFuture<void> first =
        service->postFeePayment(fee(QStringLiteral("p2"), Money::fromRupees(700), QStringLiteral("UPI")));
    // Started before any event is processed, so both postings of p2 are pending together and the
    // second cannot rely on the first being finished.
    const QFuture<void> second =
        service->postFeePayment(fee(QStringLiteral("p2"), Money::fromRupees(700), QStringLiteral("UPI")));
    waitFor(first);
    waitFor(second);
    // Another school's payment of the same id is its own event.
    auto other = fee(QStringLiteral("p1"));
    other.schoolId = QStringLiteral("s2");
    waitFor(service->postFeePayment(other));

    // Three in the cloud: p1 and p2 of this school and p1 of s2. The listing below leaves out the
    // other school's and so gives two.
    EXPECT_EQ(cloudDocuments(collections::finJournalEntries).size(), 3u);
    const auto vouchers = listed();
    ASSERT_EQ(vouchers.size(), 2u);
    QStringList sources;
    for (const auto& entry : vouchers)
        sources << *entry.sourceId;
    sources.sort();
    EXPECT_EQ(sources, (QStringList{"p1", "p2"}));
}

TEST_F(AccountingPostingServiceTest, OfflinePostingIsKeptQueuedInTheBooksAndUploadedOnce) {
    setReachable(false);
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    // The queued entity id is the id of the voucher. It is used further down to find the local row
    // and the uploaded document, so the upload must keep the id given offline.
    const auto items = queued(QStringLiteral("fin_journal"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().priority, SyncQueuePriority::change);
    EXPECT_EQ(items.front().operation, SyncQueueOperation::upsert);
    EXPECT_EQ(localRow(LocalEntityType::finJournal, items.front().entityId)["dirty"], true);
    // Posted again while still offline: the kept voucher is the event's.
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    EXPECT_EQ(queued(QStringLiteral("fin_journal")).size(), 1u);
    auto cashBook = repository(true).cashBook(school);
    ASSERT_EQ(cashBook->size(), 1u);
    EXPECT_EQ(cashBook->front().totalDebit(), Money::fromRupees(1500));

    setReachable(true);
    // A posting of another payment meanwhile: the offline one is still listed beside it.
    waitFor(service->postFeePayment(fee(QStringLiteral("p2"))));
    EXPECT_EQ(listed().size(), 2u);

    // After the sync the queue is empty and the row no longer dirty. Posting p1 a third time must
    // then still find its voucher and leave two documents in the cloud.
    sync();
    EXPECT_TRUE(queued(QStringLiteral("fin_journal")).empty());
    EXPECT_EQ(localRow(LocalEntityType::finJournal, items.front().entityId)["dirty"], false);
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    EXPECT_EQ(cloudDocuments(collections::finJournalEntries).size(), 2u);
    const auto vouchers = listed();
    ASSERT_EQ(vouchers.size(), 2u);
    auto uploaded = offline.cloud->collection(collections::finJournalEntries).doc(items.front().entityId).get();
    ASSERT_TRUE(uploaded && uploaded->exists());
    // The date has to arrive as a real timestamp, even though this document came through the queue
    // and not from a direct write.
    EXPECT_TRUE(uploaded->get(QStringLiteral("date")).isTimestamp());
    EXPECT_EQ(journalFromDocument(*uploaded, offline.clock).totalCredit(), Money::fromRupees(1500));
}

TEST_F(AccountingPostingServiceTest, RetryAfterTheVoucherReachedTheCloudElsewhereFindsIt) {
    // Posted by another device: this one has no local row of it.
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    // Removing the local row leaves the cloud document as the only trace of the payment, so the
    // retry has to recognise it there.
    offline.db.hardDelete(LocalEntityType::finJournal, cloudDocuments(collections::finJournalEntries).front().id());
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    EXPECT_EQ(cloudDocuments(collections::finJournalEntries).size(), 1u);
}

struct PostingGuardCase {
    const char* name;
    FeePaymentPosting posting;
};

// Takes the set-up from the service fixture and the parameter from WithParamInterface.
// TestWithParam would not do here, as it brings a second Test base class.
class AccountingPostingGuardTest : public AccountingPostingServiceTest,
                                   public ::testing::WithParamInterface<PostingGuardCase> {};

// The chart must stay unstored as well, so the guard has to act before the accounts are seeded.
// Events are drained after the future has finished so that late work would still be noticed.
TEST_P(AccountingPostingGuardTest, PostsNothingAndPrintsNothing) {
    testing::ConsoleCapture console;
    waitFor(service->postFeePayment(GetParam().posting));
    testing::drainEvents();
    EXPECT_TRUE(cloudDocuments(collections::finJournalEntries).empty()) << GetParam().name;
    EXPECT_TRUE(cloudDocuments(collections::finAccounts).empty()) << GetParam().name;
    EXPECT_TRUE(console.matching(QStringLiteral("GL ")).isEmpty()) << GetParam().name;
}

// 0.004 rupees is 0.4 of a paisa and becomes zero in Money, so it is dropped like the plain zero.
// The last two cases have a valid amount, which leaves the empty id or school as the only reason
// to post nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountingPostingGuardTest,
    ::testing::Values(
        PostingGuardCase{"zero", {QStringLiteral("s1"), QStringLiteral("p"), Money(), "Cash", "n"}},
        PostingGuardCase{"negative", {QStringLiteral("s1"), QStringLiteral("p"), Money::fromRupees(-5), "Cash", "n"}},
        PostingGuardCase{"less than a paisa",
                         {QStringLiteral("s1"), QStringLiteral("p"), Money::fromRupees(0.004), "Cash", "n"}},
        PostingGuardCase{"no payment id", {QStringLiteral("s1"), QString(), Money::fromRupees(10), "Cash", "n"}},
        PostingGuardCase{"no school", {QString(), QStringLiteral("p"), Money::fromRupees(10), "Cash", "n"}}));

// A failed posting still finishes its future, so a caller cannot tell it from a successful one;
// the console line is the only sign. Its wording names the kind of posting, and each kind must
// print once.
TEST_F(AccountingPostingServiceTest, RepositoryFailuresArePrintedAsSkipped) {
    // Without the offline stack a voucher the cloud refuses is kept nowhere: the repository fails it.
    service.emplace(AccountingPostingService::Sources{
        [this] { return offline.cloud; }, [] { return std::shared_ptr<HybridOfflineBootstrap>(); }, &offline.clock});
    setReachable(false);
    testing::ConsoleCapture console;
    waitFor(service->postFeePayment(fee(QStringLiteral("p1"))));
    waitFor(service->postPayroll(PayrollPosting{school, QStringLiteral("r1"), 4, 2026, Money::fromRupees(900)}));
    EXPECT_EQ(console.matching(QStringLiteral("GL fee post skipped: ")).size(), 1);
    EXPECT_EQ(console.matching(QStringLiteral("GL payroll post skipped: ")).size(), 1);
    EXPECT_TRUE(cloudDocuments(collections::finJournalEntries).empty());
}

// The voucher of a payroll is dated the 28th of its month, so 4/2026 gives 28 April 2026 at
// midnight. The run id appears in the line narration but not in the voucher's. Three postings give
// two vouchers, because run-4 is posted twice.
TEST_F(AccountingPostingServiceTest, PostsPayrollAndLibraryFines) {
    waitFor(service->postPayroll(PayrollPosting{school, QStringLiteral("run-4"), 4, 2026, Money::fromRupees(250000)}));
    waitFor(service->postLibraryFine(
        LibraryFinePosting{school, QStringLiteral("t1"), Money::fromRupees(15), QStringLiteral("Library fine t1")}));
    waitFor(service->postPayroll(PayrollPosting{school, QStringLiteral("run-4"), 4, 2026, Money::fromRupees(250000)}));
    const auto vouchers = listed();
    ASSERT_EQ(vouchers.size(), 2u);
    // The vouchers are told apart by source module, so the test does not depend on the order of
    // the listing.
    const JournalEntry& fine = vouchers[0].sourceModule == QStringLiteral("library") ? vouchers[0] : vouchers[1];
    const JournalEntry& payroll = vouchers[0].sourceModule == QStringLiteral("library") ? vouchers[1] : vouchers[0];
    EXPECT_EQ(payroll.date, QDateTime(QDate(2026, 4, 28), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(payroll.narration, QStringLiteral("Payroll 4/2026"));
    EXPECT_EQ(payroll.lines[1].narration, QStringLiteral("Payroll 4/2026 run run-4"));
    EXPECT_EQ(payroll.totalDebit(), Money::fromRupees(250000));
    EXPECT_EQ(fine.lines[0].accountCode, QStringLiteral("1000"));
    // A fine is credited to 4100, unlike a fee payment, which goes to 4000.
    EXPECT_EQ(fine.lines[1].accountCode, QStringLiteral("4100"));
    EXPECT_EQ(fine.lines[1].credit, Money::fromRupees(15));
    EXPECT_EQ(fine.narration, QStringLiteral("Library fine t1"));
    EXPECT_EQ(fine.sourceId, QStringLiteral("t1"));
}

TEST_F(AccountingPostingServiceTest, PostingOutlivesTheServiceThatStartedIt) {
    const QFuture<void> posting = service->postFeePayment(fee(QStringLiteral("p9")));
    // The service is gone before the event loop has run the work, so a posting must own what it
    // needs and may not refer back to the service.
    service.reset();
    waitFor(posting);
    EXPECT_EQ(cloudDocuments(collections::finJournalEntries).size(), 1u);
}

TEST_F(AccountingPostingServiceTest, EveryOneOfASchoolsVouchersIsInItsTrialBalance) {
    AccountingRepository ledger = repository(true);
    constexpr int count = 1200;
    // Each round needs its own payment id; a repeated one would count as the same payment and add
    // no voucher.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(ledger.postFeeCollection(school, QStringLiteral("pay-%1").arg(i), Money::fromRupees(10),
                                             QStringLiteral("Cash"), QStringLiteral("Fee")));
    EXPECT_EQ(ledger.listJournals(school)->size(), std::size_t(count));
    // All receipts are cash, so two rows remain, 1000 and 4000, each with 1200 x 10 = 12000
    // rupees. A single voucher left out of the reading would lower both by 10.
    const auto trial = ledger.trialBalance(school).value();
    ASSERT_EQ(trial.size(), 2u);
    EXPECT_EQ(trial[0].debit, Money::fromRupees(10.0 * count));
    EXPECT_EQ(trial[1].credit, Money::fromRupees(10.0 * count));
    EXPECT_EQ(ledger.balanceSheet(school)->totalAssets, Money::fromRupees(10.0 * count));
}

} // namespace
} // namespace morvik
