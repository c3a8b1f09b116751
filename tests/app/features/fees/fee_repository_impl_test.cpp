/*
 * Runs the fee repository against an in-memory document database with a fixed clock and a real
 * accounting posting service. Tests write ledgers and payments straight into the collections, call
 * the repository, then read the documents back, so they check what was stored as well as what was
 * returned. Recording a payment also queues a journal entry, which appears once the event loop has
 * been drained. The cases cover reading and filtering, applying or refusing payments, saving stale
 * ledgers, and the dashboard sums.
 */
#include "app/features/fees/data/fee_repository_impl.h"

#include "morvik/platform/clock.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/fees/data/fee_collections.h"

#include "document_database/memory_document_database.h"
#include "support/event_loop.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;

const QString feeImplSchool = QStringLiteral("s1");
const QString feeImplYear = QStringLiteral("2025-2026");

// The members are declared in dependency order: clock and cloud have to exist before the posting
// service and the repository that use them, and destruction runs the other way round.
class FeeRepositoryImplTest : public ::testing::Test {
protected:
    // The posting service gets its database through a callback that reads the cloud member at call
    // time. The offline source returns null, so these tests work with the cloud database alone.
    FeeRepositoryImplTest()
        : posting(std::make_shared<AccountingPostingService>(AccountingPostingService::Sources{
              [this] { return cloud; }, [] { return std::shared_ptr<HybridOfflineBootstrap>(); }, &clock})),
          repository(*cloud, posting, clock) {}
    // The ledger postings a test left queued run while the cloud they reach still stands.
    ~FeeRepositoryImplTest() override { drainEvents(); }

    // The student id is derived from the ledger id, so ledger l1 belongs to student st-l1. The
    // status is "Pending" whatever amounts are passed, and pending is not calculated, so a test
    // must give figures that fit together if it relies on them.
    static FeeLedger ledger(const QString& id, double total, double paid, double pending = 0,
                            const QString& year = feeImplYear) {
        return FeeLedger{id,           feeImplSchool,         QStringLiteral("st-") + id,
                         year,         QStringLiteral("fs1"), rupees(total),
                         rupees(paid), rupees(pending),       Money(),
                         Money(),      feeStatusPending};
    }
    // The student id follows the same pattern as in ledger(), so a payment for l1 belongs to the
    // student of ledger l1.
    static FeePayment payment(const QString& id, const QString& ledgerId, double amount, const QDateTime& date) {
        return FeePayment{id,
                          feeImplSchool,
                          ledgerId,
                          QStringLiteral("st-") + ledgerId,
                          rupees(amount),
                          QStringLiteral("Cash"),
                          PreciseDateTime(date),
                          QString(),
                          QString()};
    }
    // Writes past the repository, so no rule of saveFeeLedger touches the starting state. A failed
    // assertion here leaves this helper but not the calling test.
    void storeLedger(const FeeLedger& stored) {
        ASSERT_TRUE(cloud->collection(collections::feeLedgers).doc(stored.id).set(feeLedgerToDocument(stored)));
    }
    void storePayment(const FeePayment& stored) {
        ASSERT_TRUE(cloud->collection(collections::feePayments).doc(stored.id).set(feePaymentToDocument(stored)));
    }
    // Both results are unwrapped unchecked, so the document must exist and be readable.
    FeeLedger storedLedger(const QString& id) {
        return feeLedgerFromDocument(cloud->collection(collections::feeLedgers).doc(id).get().value()).value();
    }
    // Returns the source id of each journal entry, which is the id of the payment it was posted
    // for. Draining first matters: postings are queued, and without it the list could miss entries
    // of payments just recorded.
    std::vector<QString> vouchers() {
        drainEvents();
        std::vector<QString> sources;
        const auto entries = cloud->collection(collections::finJournalEntries).get();
        // A failed read yields an empty list, so a test expecting entries fails on the comparison.
        if (!entries) return sources;
        for (const DocumentSnapshot& entry : *entries)
            sources.push_back(entry.get(QStringLiteral("sourceId")).toText());
        return sources;
    }

    // Fixed at 15 March 2026, 10:00 local time; the month and day limits of the dashboard tests
    // follow from it.
    ManualClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::LocalTime)};
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<DocumentDatabase> cloud = std::make_shared<DocumentDatabase>(backend);
    std::shared_ptr<AccountingPostingService> posting;
    FeeRepositoryImpl repository;
};

// The payments are stored oldest first, so returning them in insertion order would fail.
TEST_F(FeeRepositoryImplTest, PaymentsComeNewestDateFirst) {
    storePayment(
        payment(QStringLiteral("p-mar1"), QStringLiteral("l1"), 100, QDateTime(QDate(2026, 3, 1), QTime(9, 0))));
    storePayment(
        payment(QStringLiteral("p-mar5"), QStringLiteral("l1"), 200, QDateTime(QDate(2026, 3, 5), QTime(9, 0))));
    // This one has the latest date but another ledger, so it would come first if the ledger filter
    // were missing.
    storePayment(
        payment(QStringLiteral("p-other"), QStringLiteral("l2"), 300, QDateTime(QDate(2026, 3, 7), QTime(9, 0))));
    const auto payments = repository.getPayments(feeImplSchool, QStringLiteral("l1"));
    ASSERT_TRUE(payments);
    ASSERT_EQ(payments->size(), 2u);
    EXPECT_EQ((*payments)[0].id, QStringLiteral("p-mar5"));
    EXPECT_EQ((*payments)[1].id, QStringLiteral("p-mar1"));
}

TEST_F(FeeRepositoryImplTest, ADocumentLackingAFieldFailsTheWholeList) {
    storePayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 100, QDateTime(QDate(2026, 3, 1), QTime(9, 0))));
    DocumentMap broken = feePaymentToDocument(
        payment(QStringLiteral("p2"), QStringLiteral("l1"), 100, QDateTime(QDate(2026, 3, 2), QTime(9, 0))));
    // The sample's notes are empty, yet the key itself is required: an absent field is an error,
    // not an empty text.
    broken.remove(QStringLiteral("notes"));
    ASSERT_TRUE(cloud->collection(collections::feePayments).doc(QStringLiteral("p2")).set(broken));
    const auto payments = repository.getPayments(feeImplSchool, QStringLiteral("l1"));
    // The readable p1 is not returned either; the caller gets a failure naming the field rather
    // than a shortened list.
    ASSERT_FALSE(payments);
    EXPECT_TRUE(payments.failure().message.contains(QStringLiteral("notes")));
}

// A ledger stored by hand with a text for its total does not hide the year's other ledgers: the list
// names it, the ledgers read without it.
TEST_F(FeeRepositoryImplTest, AnUnreadableLedgerIsNamedAndTheOthersRead) {
    storeLedger(ledger(QStringLiteral("l1"), 1000, 0, 1000));
    storeLedger(ledger(QStringLiteral("l2"), 500, 100, 400));
    DocumentMap broken = feeLedgerToDocument(ledger(QStringLiteral("led-x"), 300, 0, 300));
    broken.set(QStringLiteral("totalAmount"), QStringLiteral("abc"));
    ASSERT_TRUE(cloud->collection(collections::feeLedgers).doc(QStringLiteral("led-x")).set(broken));

    const auto list = repository.getStudentLedgerList(feeImplSchool, feeImplYear);
    ASSERT_TRUE(list) << list.failure().message.toStdString();
    QStringList ids;
    for (const FeeLedger& each : list->records)
        ids << each.id;
    // Sorted because the order of the ledgers is not part of what is checked here.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"l1", "l2"}));
    EXPECT_EQ(list->unreadable, QStringList{"led-x"});
    // The plain list drops the same ledger without reporting it, so a caller that has to tell the
    // user needs the list with the unreadable ids.
    const auto ledgers = repository.getStudentLedgers(feeImplSchool, feeImplYear);
    ASSERT_TRUE(ledgers);
    EXPECT_EQ(ledgers->size(), 2u);
}

TEST_F(FeeRepositoryImplTest, LedgerForStudentOfTheYearOrNone) {
    storeLedger(ledger(QStringLiteral("l1"), 1000, 0));
    storeLedger(ledger(QStringLiteral("l1-old"), 1000, 0, 0, QStringLiteral("2024-2025")));
    const auto found = repository.getLedgerForStudent(feeImplSchool, QStringLiteral("st-l1"), feeImplYear);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->id, QStringLiteral("l1"));
    const auto none =
        repository.getLedgerForStudent(feeImplSchool, QStringLiteral("st-l1"), QStringLiteral("2030-2031"));
    // Finding no ledger is a success holding an empty optional, which callers must tell apart from
    // a failed read.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

// The amounts are paid one after another onto one ledger; paid, pending and status describe it
// after the last of them.
struct FeeImplPaymentCase {
    const char* name;
    std::vector<double> amounts;
    double paid, pending;
    const char* status;
};

// WithParamInterface adds the parameter alone, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in a second such base.
class FeeRepositoryImplPaymentTest : public FeeRepositoryImplTest,
                                     public ::testing::WithParamInterface<FeeImplPaymentCase> {};

// Each case starts from 2000 paid of 12000. The structure id is changed from the helper's default
// to show that applying a payment leaves unrelated fields alone.
TEST_P(FeeRepositoryImplPaymentTest, AppliesEachPaymentToItsLedger) {
    const FeeImplPaymentCase& c = GetParam();
    FeeLedger stored = ledger(QStringLiteral("l1"), 12000, 2000, 10000);
    stored.feeStructureId = QStringLiteral("fs-kept");
    storeLedger(stored);
    int n = 0;
    // Each payment gets its own id, p1, p2 and so on; a repeated id would count as the same
    // payment and not be added.
    for (double amount : c.amounts)
        ASSERT_TRUE(repository.recordPayment(
            payment(QStringLiteral("p%1").arg(++n), QStringLiteral("l1"), amount, clock.now())));
    const FeeLedger after = storedLedger(QStringLiteral("l1"));
    EXPECT_EQ(after.paidAmount, rupees(c.paid));
    EXPECT_EQ(after.pendingAmount, rupees(c.pending));
    EXPECT_EQ(after.status, QString::fromLatin1(c.status));
    EXPECT_EQ(after.feeStructureId, QStringLiteral("fs-kept"));
    // One journal entry per payment, not one per ledger.
    EXPECT_EQ(vouchers().size(), c.amounts.size());
}

// In "settled" the second payment equals the 6000 still owed, so paying exactly the rest is
// allowed. In "paise", 2000 + 1250.10 + 2500.20 = 5750.30 and 12000 - 5750.30 = 6249.70, with no
// rounding drift.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeRepositoryImplPaymentTest,
    ::testing::Values(FeeImplPaymentCase{"partial", {4000}, 6000, 6000, "Partial Payment"},
                      FeeImplPaymentCase{"settled", {4000, 6000}, 12000, 0, "Paid"},
                      FeeImplPaymentCase{"paise", {1250.10, 2500.20}, 5750.30, 6249.70, "Partial Payment"}),
    [](const ::testing::TestParamInfo<FeeImplPaymentCase>& info) { return std::string(info.param.name); });

// The first payment brings pending from 10000 to 6000, so 6500 fits the starting figure but not
// the current one. The check must therefore use the ledger as last stored.
TEST_F(FeeRepositoryImplTest, APaymentOverWhatTheLedgerStillOwesIsRefusedAndWritesNothing) {
    storeLedger(ledger(QStringLiteral("l1"), 12000, 2000, 10000));
    ASSERT_TRUE(repository.recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 4000, clock.now())));
    const auto refused =
        repository.recordPayment(payment(QStringLiteral("p2"), QStringLiteral("l1"), 6500, clock.now()));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Amount exceeds the pending ₹6,000.00"));
    // A refusal has to leave no trace in three places: the payment document, the ledger's paid
    // amount and the journal.
    EXPECT_FALSE(cloud->collection(collections::feePayments).doc(QStringLiteral("p2")).get()->exists());
    EXPECT_EQ(storedLedger(QStringLiteral("l1")).paidAmount, rupees(6000));
    EXPECT_EQ(vouchers(), std::vector<QString>{QStringLiteral("p1")});
}

// The payment carries school s1 and the ledger s2. The message is that of a ledger not found, so
// it does not reveal that the ledger exists elsewhere.
TEST_F(FeeRepositoryImplTest, APaymentOntoAnotherSchoolsLedgerIsRefusedAndWritesNothing) {
    FeeLedger other = ledger(QStringLiteral("l-other"), 12000, 0, 12000);
    other.schoolId = QStringLiteral("s2");
    storeLedger(other);
    const auto refused =
        repository.recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l-other"), 100, clock.now()));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Fee ledger not found"));
    EXPECT_FALSE(cloud->collection(collections::feePayments).doc(QStringLiteral("p1")).get()->exists());
    EXPECT_EQ(storedLedger(QStringLiteral("l-other")).paidAmount, Money());
}

// A ledger id with no document behind it does not block the payment: it is stored and posted, and
// no ledger is created for it. A ledger that exists under another school is refused instead.
TEST_F(FeeRepositoryImplTest, APaymentWithoutItsLedgerIsStillWrittenAndPosted) {
    const FeePayment paid = payment(QStringLiteral("p1"), QStringLiteral("missing"), 700, clock.now());
    ASSERT_TRUE(repository.recordPayment(paid));
    const auto stored = cloud->collection(collections::feePayments).doc(QStringLiteral("p1")).get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_EQ(feePaymentFromDocument(*stored).value(), paid);
    EXPECT_FALSE(cloud->collection(collections::feeLedgers).doc(QStringLiteral("missing")).get()->exists());
    EXPECT_EQ(vouchers(), std::vector<QString>{QStringLiteral("p1")});
}

// Recording is idempotent by payment id, so a retry is harmless: the second call succeeds, paid
// stays at 2000 + 4000 = 6000 rather than 10000, and there is one journal entry.
TEST_F(FeeRepositoryImplTest, TheSamePaymentRecordedTwiceCountsOnce) {
    storeLedger(ledger(QStringLiteral("l1"), 12000, 2000, 10000));
    const FeePayment paid = payment(QStringLiteral("p1"), QStringLiteral("l1"), 4000, clock.now());
    ASSERT_TRUE(repository.recordPayment(paid));
    ASSERT_TRUE(repository.recordPayment(paid));
    EXPECT_EQ(storedLedger(QStringLiteral("l1")).paidAmount, rupees(6000));
    EXPECT_EQ(vouchers().size(), 1u);
}

// Saving takes the edited terms from the caller but the paid amount from the stored document, then
// derives the rest again: 12000 - 1000 - 6000 = 5000 pending. Using the caller's 2000 would wipe
// out 4000 of recorded payments.
TEST_F(FeeRepositoryImplTest, SavingALedgerKeepsTheStoredPaidAmount) {
    storeLedger(ledger(QStringLiteral("l1"), 12000, 6000, 6000));
    // A copy read before the last payment, with a concession added.
    FeeLedger stale = ledger(QStringLiteral("l1"), 12000, 2000, 10000);
    stale.discountApplied = rupees(1000);
    ASSERT_TRUE(repository.saveFeeLedger(stale));
    const FeeLedger after = storedLedger(QStringLiteral("l1"));
    EXPECT_EQ(after.paidAmount, rupees(6000));
    EXPECT_EQ(after.discountApplied, rupees(1000));
    EXPECT_EQ(after.pendingAmount, rupees(5000));
    EXPECT_EQ(after.status, feeStatusPartial);
    // A new ledger is written as it is.
    ASSERT_TRUE(repository.saveFeeLedger(ledger(QStringLiteral("l2"), 500, 100, 400)));
    // The status stays "Pending" although 100 is paid, which shows that a first save derives
    // nothing.
    EXPECT_EQ(storedLedger(QStringLiteral("l2")), ledger(QStringLiteral("l2"), 500, 100, 400));
}

// The payments sit on both sides of the month and day limits: the last millisecond of February,
// the first instant of March, midnight today and a date in April.
TEST_F(FeeRepositoryImplTest, DashboardFiguresOfTheYearAndTheMonth) {
    storeLedger(ledger(QStringLiteral("l0"), 1000, 1000, 0));
    storeLedger(ledger(QStringLiteral("l1"), 3000, 1500, 1500));
    storeLedger(ledger(QStringLiteral("l2"), 1000, 1200, -200));
    storeLedger(ledger(QStringLiteral("l-old"), 1000, 0, 1000, QStringLiteral("2024-2025")));
    const QDate today = clock.now().date();
    storePayment(payment(QStringLiteral("p-feb28"), QStringLiteral("l1"), 111,
                         QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 999))));
    storePayment(
        payment(QStringLiteral("p-mar1"), QStringLiteral("l1"), 200, QDateTime(QDate(2026, 3, 1), QTime(0, 0))));
    storePayment(payment(QStringLiteral("p-midnight"), QStringLiteral("l1"), 300, QDateTime(today, QTime(0, 0))));
    storePayment(
        payment(QStringLiteral("p-future"), QStringLiteral("l1"), 50, QDateTime(QDate(2026, 4, 2), QTime(9, 0))));
    const auto figures = repository.getDashboardMetrics(feeImplSchool, feeImplYear);
    ASSERT_TRUE(figures);
    // A defaulter is a ledger of the year with a pending amount above zero: l1 counts, while the
    // settled l0 and the overpaid l2 do not.
    EXPECT_EQ((*figures)["defaultersCount"], 1);
    EXPECT_TRUE((*figures)["defaultersCount"].is_number_integer());
    // The negative pending of l2 is netted: 0 + 1500 - 200 = 1300. The 1000 from the older year is
    // left out.
    EXPECT_DOUBLE_EQ((*figures)["totalPending"].get<double>(), 1300);
    EXPECT_DOUBLE_EQ((*figures)["totalCollected"].get<double>(), 3700);
    // The month starts at 1 March 00:00 and has no upper limit here, so 200 + 300 + 50 = 550
    // includes the April payment and leaves out the 111 from February.
    EXPECT_DOUBLE_EQ((*figures)["monthlyCollection"].get<double>(), 550);
    // Today likewise starts at midnight, inclusive, and stays open at the end: 300 + 50 = 350.
    EXPECT_DOUBLE_EQ((*figures)["todayCollection"].get<double>(), 350);
}

TEST_F(FeeRepositoryImplTest, DashboardWithNothingStoredIsZeros) {
    const auto figures = repository.getDashboardMetrics(feeImplSchool, feeImplYear);
    ASSERT_TRUE(figures);
    // The whole object is compared, so the five keys must be present even with no data, and no
    // others may appear.
    EXPECT_EQ(*figures, (Json{{"todayCollection", 0.0},
                              {"monthlyCollection", 0.0},
                              {"totalPending", 0.0},
                              {"totalCollected", 0.0},
                              {"defaultersCount", 0}}));
}

// Reals summed one after another drift off the paise; the figures are the exact sums of the stored amounts.
TEST_F(FeeRepositoryImplTest, DashboardSumsOfAThousandLedgersOfOddPaiseAreExact) {
    // The expected sums are kept in whole paise, where addition is exact, and turned into rupees
    // once at the end.
    qint64 paidPaise = 0;
    qint64 pendingPaise = 0;
    for (int n = 0; n < 1000; ++n) {
        // Paid runs from 1250.10 to 1379.97 rupees and pending from 0.07 to 0.79, amounts that
        // mostly have no exact binary form. Pending is never zero, so each of the 1000 ledgers
        // counts as a defaulter.
        const qint64 paid = 125010 + 13 * n;
        const qint64 pending = 7 + 2 * (n % 37);
        paidPaise += paid;
        pendingPaise += pending;
        storeLedger(ledger(QStringLiteral("l%1").arg(n), static_cast<double>(paid + pending) / 100.0,
                           static_cast<double>(paid) / 100.0, static_cast<double>(pending) / 100.0));
    }
    const auto figures = repository.getDashboardMetrics(feeImplSchool, feeImplYear);
    ASSERT_TRUE(figures);
    // Compared with exact equality on purpose; a tolerance would hide the drift this test looks
    // for.
    EXPECT_EQ((*figures)["totalCollected"].get<double>(), Money::fromPaise(paidPaise).rupees());
    EXPECT_EQ((*figures)["totalPending"].get<double>(), Money::fromPaise(pendingPaise).rupees());
    EXPECT_EQ((*figures)["defaultersCount"], 1000);
}

// A ledger whose amount is no number is left out of the figures, as the ledger list leaves it out and
// marks it; the others are counted.
TEST_F(FeeRepositoryImplTest, DashboardLeavesOutALedgerWhoseAmountIsNoNumber) {
    DocumentMap broken = feeLedgerToDocument(ledger(QStringLiteral("l1"), 1000, 0, 1000));
    // The text looks like a number, but it is not parsed: the type decides, so the ledger counts
    // as unreadable.
    broken.set(QStringLiteral("pendingAmount"), QStringLiteral("1000"));
    ASSERT_TRUE(cloud->collection(collections::feeLedgers).doc(QStringLiteral("l1")).set(broken));
    storeLedger(ledger(QStringLiteral("l2"), 500, 200, 300));
    const auto figures = repository.getDashboardMetrics(feeImplSchool, feeImplYear);
    ASSERT_TRUE(figures) << figures.failure().message.toStdString();
    // The figures are those of l2 alone, and the request still succeeds in spite of the bad
    // document.
    EXPECT_EQ((*figures)["totalPending"].get<double>(), 300.0);
    EXPECT_EQ((*figures)["totalCollected"].get<double>(), 200.0);
    EXPECT_EQ((*figures)["defaultersCount"], 1);
    const auto list = repository.getStudentLedgerList(feeImplSchool, feeImplYear);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->unreadable, QStringList{QStringLiteral("l1")});
}

} // namespace
} // namespace morvik
