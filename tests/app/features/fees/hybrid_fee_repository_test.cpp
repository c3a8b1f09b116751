/*
 * Checks when HybridFeeRepository answers from the local store, when it asks the cloud and what it
 * leaves behind for a later upload. Tests prepare cloud documents, local rows or cache entries
 * through the fixture, make a call online or offline, and look at the result beside the row's
 * dirty flag, the queue and the count of cloud calls. Payments, ledgers and dashboard figures
 * follow different rules, so each is covered on its own.
 */
#include "fee_test_stack.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

class HybridFeeRepositoryTest : public testing::FeeStackFixture {};

TEST_F(HybridFeeRepositoryTest, OfflinePaymentIsADirtyRowOneQueueItemAndListedFirst) {
    goOffline();
    // An older payment, of the 20th against the 25th, placed straight into the database. It has no
    // queue item, so the single one found below belongs to p1.
    putRow(feePaymentRow(payment(QStringLiteral("old"), QStringLiteral("l1"), 100, 20), school, false,
                         offline.clock.now()));
    // A filled fee cache, to show that recording a payment drops it.
    ASSERT_TRUE(offline.stack.cache().putJson(cacheKey(CacheKeys::fees), Json{{"any", 1}}));
    const FeePayment paid = payment(QStringLiteral("p1"), QStringLiteral("l1"), 500, 25);
    ASSERT_TRUE(repository->recordPayment(paid));

    const Json stored = row(QStringLiteral("payment_p1"));
    EXPECT_EQ(stored["dirty"], true);
    EXPECT_EQ(stored["syncStatus"], "pending");
    EXPECT_EQ(stored["kind"], "payment");
    EXPECT_EQ(stored["ledgerId"], "l1");
    const auto items = liveItems(QStringLiteral("fee_payment"));
    ASSERT_EQ(items.size(), 1u);
    // A payment is queued as an insert with the priority of a recorded entry, whereas a saved
    // ledger goes as an upsert with the priority of a change.
    EXPECT_EQ(items[0].operation, SyncQueueOperation::insert);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::recordedEntry);
    EXPECT_EQ(items[0].entityId, QStringLiteral("p1"));
    EXPECT_EQ(items[0].schoolId, school);
    EXPECT_FALSE(offline.stack.cache().getJson(cacheKey(CacheKeys::fees)));

    const auto payments = repository->getPayments(school, QStringLiteral("l1"));
    ASSERT_TRUE(payments);
    ASSERT_EQ(payments->size(), 2u);
    EXPECT_EQ(payments->front(), paid);
    // Background work has to run before the count is checked, or a late cloud call would be
    // missed.
    drainEvents();
    EXPECT_EQ(counting->calls, 0);
    // No ledger upload goes with the payment: its effect on the ledger travels with the payment
    // itself.
    EXPECT_TRUE(liveItems(QStringLiteral("fee_ledger")).empty());
}

// Online the cloud's ledger decides: an amount over what it still owes (another desk collected
// meanwhile) is refused there and leaves nothing on this desk to upload later.
TEST_F(HybridFeeRepositoryTest, AnOnlinePaymentOverWhatTheCloudLedgerOwesIsRefusedAndNotQueued) {
    // 12000 - 10000 leaves 2000 pending, so 4000 is refused, while exactly 2000 is accepted below
    // and brings the pending amount to zero.
    putLedgerInCloud(ledger(QStringLiteral("l1"), 12000, 10000));
    const auto refused = repository->recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 4000));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Amount exceeds the pending ₹2,000.00"));
    // The refusal must leave no local row either; a dirty one could be taken up by a later sync.
    EXPECT_TRUE(row(QStringLiteral("payment_p1")).is_null());
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty());

    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p2"), QStringLiteral("l1"), 2000)));
    // The cloud accepted the payment during the call, so the local copy is stored clean.
    EXPECT_EQ(row(QStringLiteral("payment_p2"))["dirty"], false);
    EXPECT_TRUE(liveItems(QStringLiteral("fee_payment")).empty()) << "the cloud holds it already";
    const auto stored = offline.cloud->collection(collections::feeLedgers).doc(QStringLiteral("l1")).get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(feeLedgerFromDocument(*stored).value().pendingAmount, Money());
}

TEST_F(HybridFeeRepositoryTest, FirstOnlineReadIsStoredAndTheNextIsLocal) {
    // The local store is empty at this point, so the first read has to go to the cloud and keep
    // what it gets.
    putLedgerInCloud(ledger(QStringLiteral("l1"), 1000, 0));
    const auto first = repository->getStudentLedgers(school, year);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(row(QStringLiteral("ledger_l1"))["dirty"], false);
    EXPECT_EQ(row(QStringLiteral("ledger_l1"))["studentId"], "st-l1");
    drainEvents();

    // With the document gone from the cloud, an unchanged second answer can only come from the
    // local store.
    ASSERT_TRUE(offline.cloud->collection(collections::feeLedgers).doc(QStringLiteral("l1")).remove());
    const int callsBefore = counting->calls;
    const auto second = repository->getStudentLedgers(school, year);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    // Checked before events are processed again, since the background refresh would raise the
    // count.
    EXPECT_EQ(counting->calls, callsBefore); // the cloud is asked only later, in the background
}

TEST_F(HybridFeeRepositoryTest, LedgersOfTheYearAskedFor) {
    goOffline();
    putRow(feeLedgerRow(ledger(QStringLiteral("a"), 1000, 0, QStringLiteral("2023-2024")), school, false,
                        offline.clock.now()));
    FeeLedger current = ledger(QStringLiteral("b"), 2000, 0, QStringLiteral("2024-2025"));
    // Gives both ledgers the same student, so the lookup by student has to use the year to choose
    // between them.
    current.studentId = QStringLiteral("st-a");
    putRow(feeLedgerRow(current, school, false, offline.clock.now()));

    const auto list = repository->getStudentLedgers(school, QStringLiteral("2024-2025"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().id, QStringLiteral("b"));
    const auto forStudent =
        repository->getLedgerForStudent(school, QStringLiteral("st-a"), QStringLiteral("2023-2024"));
    ASSERT_TRUE(forStudent);
    ASSERT_TRUE(forStudent->has_value());
    EXPECT_EQ((*forStudent)->id, QStringLiteral("a"));
}

TEST_F(HybridFeeRepositoryTest, DirtyLocalLedgerWhenTheCloudHasNone) {
    goOffline();
    // Saved offline, the ledger exists only as a dirty local row with its upload still waiting.
    ASSERT_TRUE(repository->saveFeeLedger(ledger(QStringLiteral("l1"), 1000, 200)));
    // Makes sure the cloud has no such ledger, whatever the save has done.
    ASSERT_TRUE(offline.cloud->collection(collections::feeLedgers).doc(QStringLiteral("l1")).remove());
    goOnline();
    const auto found = repository->getLedgerForStudent(school, QStringLiteral("st-l1"), year);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->paidAmount, rupees(200));
    // At least one cloud call shows that the cloud was asked and had none, and that the dirty row
    // then served as the answer.
    EXPECT_GE(counting->calls, 1);
}

TEST_F(HybridFeeRepositoryTest, OfflineDashboardWithNothingCachedIsTheFourOfflineKeys) {
    goOffline();
    const auto figures = repository->getDashboardMetrics(school, year);
    ASSERT_TRUE(figures);
    EXPECT_EQ(*figures,
              (Json{{"feesAcademicYear", toStd(year)}, {"offline", true}, {"totalCollected", 0}, {"totalPending", 0}}));
    // JSON equality treats 0 and 0.0 as equal, so the integer type needs a check of its own.
    EXPECT_TRUE((*figures)["totalPending"].is_number_integer());
}

TEST_F(HybridFeeRepositoryTest, DashboardCacheOfAnotherYearGivesTheCloudFiguresAndSwitches) {
    putLedgerInCloud(ledger(QStringLiteral("l1"), 1000, 400));
    // The cached entry is for another year and holds 5 pending, so it cannot be confused with the
    // 1000 - 400 = 600 from the cloud.
    ASSERT_TRUE(offline.stack.cache().putJson(cacheKey(CacheKeys::dashboard),
                                              Json{{"feesAcademicYear", "2023-2024"}, {"totalPending", 5}}));
    const auto figures = repository->getDashboardMetrics(school, year);
    ASSERT_TRUE(figures);
    // The figures fresh from the cloud come back without the year; it is added only to the cached
    // copy, where it tells later reads which year the entry belongs to.
    EXPECT_FALSE(figures->contains("feesAcademicYear"));
    EXPECT_DOUBLE_EQ((*figures)["totalPending"].get<double>(), 600);
    const auto cached = offline.stack.cache().getJson(cacheKey(CacheKeys::dashboard));
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["feesAcademicYear"], toStd(year));

    // The same year again comes from the cache, its year included, also offline.
    goOffline();
    // Offline the cloud cannot supply the figures, so equality with the cached entry shows where
    // they come from.
    const auto again = repository->getDashboardMetrics(school, year);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *cached);
}

TEST_F(HybridFeeRepositoryTest, SavingALedgerLeavesTheFeeCache) {
    goOffline();
    ASSERT_TRUE(offline.stack.cache().putJson(cacheKey(CacheKeys::fees), Json{{"any", 1}}));
    ASSERT_TRUE(repository->saveFeeLedger(ledger(QStringLiteral("l1"), 1000, 0)));
    // Unlike a recorded payment, a saved ledger does not drop the fee cache.
    EXPECT_TRUE(offline.stack.cache().getJson(cacheKey(CacheKeys::fees)));
    const auto items = liveItems(QStringLiteral("fee_ledger"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].operation, SyncQueueOperation::upsert);
    EXPECT_EQ(items[0].priority, SyncQueuePriority::change);
    EXPECT_EQ(row(QStringLiteral("ledger_l1"))["dirty"], true);
}

TEST_F(HybridFeeRepositoryTest, LocalLimitComesBeforeTheYearFilter) {
    goOffline();
    // 5000 newer rows of another year hide an older ledger of the year asked for.
    std::vector<Json> rows;
    FeeLedger hidden = ledger(QStringLiteral("hidden"), 1000, 0);
    putRow(feeLedgerRow(hidden, school, false, offline.clock.now()));
    // Makes the rows that follow newer than the hidden one; with equal times it would not be
    // certain which row the limit leaves out.
    offline.clock.advanceSeconds(1);
    for (int i = 0; i < 5000; ++i)
        rows.push_back(feeLedgerRow(ledger(QStringLiteral("x%1").arg(i), 10, 0, QStringLiteral("2020-2021")), school,
                                    false, offline.clock.now()));
    ASSERT_TRUE(offline.db.putAll(LocalEntityType::fee, rows));
    const auto list = repository->getStudentLedgers(school, year);
    ASSERT_TRUE(list);
    // The limited read is used up by the rows of 2020-2021, and the year filter then removes them.
    // The result is empty although a matching ledger is stored, and it is a success, not a
    // failure.
    EXPECT_TRUE(list->empty());
}

TEST_F(HybridFeeRepositoryTest, AParentReadsTheLinkedChildThroughTheCloudAndHasNoFigures) {
    putLedgerInCloud(ledger(QStringLiteral("c1"), 1000, 0));
    putLedgerInCloud(ledger(QStringLiteral("c2"), 1000, 0));
    // Only st-c1 is linked, so of the two cloud ledgers the parent may see one.
    ASSERT_TRUE(offline.cloud->collection(collections::parents)
                    .doc(QStringLiteral("parent-1"))
                    .set(DocumentMap{{QStringLiteral("linkedStudentIds"), DocumentList{QStringLiteral("st-c1")}}}));
    // Rows a fee clerk left on this machine are not the parent's to see.
    putRow(feeLedgerRow(ledger(QStringLiteral("c2"), 1000, 0), school, false, offline.clock.now()));
    const std::optional<AppUser> parent =
        AppUser{.uid = QStringLiteral("parent-1"), .role = UserRole::parent, .schoolId = school};
    // The same access goes to the cloud repository and to the hybrid one, so both know that the
    // reader is a parent. The fixture's own repository has none and is not used here.
    const RegisterAccessSources access{[parent] { return parent; }, {}};
    HybridFeeRepository parentFees(std::make_shared<FeeRepositoryImpl>(*offline.cloud, posting, offline.clock, access),
                                   OfflineRegisterStore::servicesOf(offline.stack), posting, access);
    const auto ledgers = parentFees.getStudentLedgers(school, year);
    ASSERT_TRUE(ledgers);
    // The local row of c2 would show up here if the parent were served from the local store.
    ASSERT_EQ(ledgers->size(), 1u);
    EXPECT_EQ(ledgers->front().studentId, QStringLiteral("st-c1"));
    const auto figures = parentFees.getDashboardMetrics(school, year);
    ASSERT_TRUE(figures);
    // A parent gets a successful but empty answer, without even the zero figures of the offline
    // dashboard.
    EXPECT_TRUE(figures->empty());
}

} // namespace
} // namespace morvik
