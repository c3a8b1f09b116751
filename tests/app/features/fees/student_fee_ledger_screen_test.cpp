/*
 * Opens a student's fee ledger page by its route and checks the widgets found there by object
 * name. Each test first fills ledgers_, and payments_ where it needs them, and then calls open(),
 * so the page is built from data already in place. After a click the tests call drainEvents()
 * before reading location() or the receipt data, because the navigation finishes in the event
 * loop. The two parameterised suites vary the figures behind the status line and the role of the
 * user looking at the page.
 */
#include "app/features/fees/presentation/student_fee_ledger_screen.h"

#include "fee_ledger_screens_harness.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::FeeLedgerViewsTest;
using testing::ledgerViewsLedger;
using testing::ledgerViewsPayment;

// The status holds just the part after "Status: "; the test puts the prefix in front itself.
struct FeeLedgerStatusCase {
    double total;
    double paid;
    const char* status;
    ErpBadgeStatus colour;
};

class FeeLedgerStatusTest : public FeeLedgerViewsTest, public ::testing::WithParamInterface<FeeLedgerStatusCase> {};

TEST_P(FeeLedgerStatusTest, TheStatusIsGreenOnlyWhenPaid) {
    const FeeLedgerStatusCase& c = GetParam();
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), c.total, c.paid)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"));
    QLabel* status = only<QLabel>(QStringLiteral("feeLedgerStatus"));
    // Stops the test here when the label is missing, since the lines below dereference the
    // pointer.
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), QStringLiteral("Status: ") + QString::fromUtf8(c.status));
    EXPECT_TRUE(status->font().bold());
    // The expected colour is asked of ErpStatusBadge instead of being written out, so a change to
    // the badge colours does not break this test as long as the page follows it.
    EXPECT_EQ(status->palette().color(QPalette::WindowText), ErpStatusBadge::colorsFor(c.colour).text);
}

// Paying 400 of 1000 gives the same error colour as paying nothing; the text alone tells the two
// apart. Success needs the whole 1000.
INSTANTIATE_TEST_SUITE_P(Cases, FeeLedgerStatusTest,
                         ::testing::Values(FeeLedgerStatusCase{1000, 1000, "Paid", ErpBadgeStatus::success},
                                           FeeLedgerStatusCase{1000, 400, "Partial Payment", ErpBadgeStatus::error},
                                           FeeLedgerStatusCase{1000, 0, "Pending", ErpBadgeStatus::error}));

TEST_F(FeeLedgerViewsTest, TheLedgerShowsItsFiguresAndPaymentsEachWithItsReceipt) {
    // The pending figure follows from these two: 25000 - 1750.5 = 23249.5, shown with grouping and
    // two decimals as 23,249.50. The paid 1750.5 is also the sum of the two payments of this
    // ledger, 1250.5 + 500.
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 25000, 1750.5)};
    // The payment p9 belongs to another ledger, l-other, and must not be listed, so three payments
    // give two rows.
    payments_ = {ledgerViewsPayment(QStringLiteral("p2"), QStringLiteral("l-st-1"), 1250.5,
                                    QStringLiteral("FEE-20260520-0003"), 20),
                 ledgerViewsPayment(QStringLiteral("p1"), QStringLiteral("l-st-1"), 500, QString(), 10),
                 ledgerViewsPayment(QStringLiteral("p9"), QStringLiteral("l-other"), 75, QString(), 12)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"));
    EXPECT_EQ(only<QLabel>(QStringLiteral("feeLedgerTotal"))->text(), QStringLiteral("Total Amount: \u20B925,000.00"));
    EXPECT_EQ(only<QLabel>(QStringLiteral("feeLedgerPaid"))->text(), QStringLiteral("Paid Amount: \u20B91,750.50"));
    EXPECT_EQ(only<QLabel>(QStringLiteral("feeLedgerPending"))->text(),
              QStringLiteral("Pending Amount: \u20B923,249.50"));

    const QList<ListTile*> rows = tiles();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("\u20B91,250.50 via Cash"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Date: 2026-05-20 | Receipt: FEE-20260520-0003"));
    // A payment without a receipt number keeps its "Receipt: " label with nothing after it.
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("Date: 2026-05-10 | Receipt: "));

    qobject_cast<QToolButton*>(rows[0]->trailing())->click();
    drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/receipt"));
    // The receipt page gets its data as an extra beside the route, not in the path, so the test
    // turns env_->receiptExtra back into a typed value and compares every field. Here the
    // installment reads "N/A" and the collector is empty.
    EXPECT_EQ(feeReceiptExtraFrom(env_->receiptExtra),
              (FeeReceiptExtra{.receiptNumber = QStringLiteral("FEE-20260520-0003"),
                               .studentName = QStringLiteral("Asha Rao"),
                               .admissionNumber = QStringLiteral("ADM-st-1"),
                               .className = QStringLiteral("Class 5"),
                               .date = QStringLiteral("2026-05-20"),
                               .paymentMode = QStringLiteral("Cash"),
                               .amount = rupees(1250.5),
                               .installment = QStringLiteral("N/A"),
                               .collectedBy = QString()}));

    // The receipt was pushed on top of the ledger, so it must be popped before the payment button
    // of the ledger page can be clicked.
    ASSERT_TRUE(router()->pop());
    drainEvents();
    only<QPushButton>(QStringLiteral("feeLedgerRecordPayment"))->click();
    drainEvents();
    // The collection route carries the ledger id, l-st-1, while the ledger route carries the
    // student id, st-1.
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
}

TEST_F(FeeLedgerViewsTest, AReceiptOfAStudentWithoutARecordNamesTheStudentId) {
    ledgers_ = {ledgerViewsLedger(QStringLiteral("abc"), 1000, 100)};
    payments_ = {ledgerViewsPayment(QStringLiteral("p1"), QStringLiteral("l-abc"), 100, QStringLiteral("R-1"), 3)};
    open(QStringLiteral("/dashboard/financials/ledger/abc"));
    qobject_cast<QToolButton*>(only<ListTile>()->trailing())->click();
    drainEvents();
    const FeeReceiptExtra receipt = feeReceiptExtraFrom(env_->receiptExtra);
    // The student id stands in for the missing name, and the admission number and class stay
    // empty; the receipt still opens.
    EXPECT_EQ(receipt.studentName, QStringLiteral("abc"));
    EXPECT_EQ(receipt.admissionNumber, QString());
    EXPECT_EQ(receipt.className, QString());
}

TEST_F(FeeLedgerViewsTest, ALedgerWithoutPaymentsSaysSo) {
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"));
    const QList<QLabel*> labels = page()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == QStringLiteral("No payments recorded."); }));
}

struct FeeLedgerRecordPaymentCase {
    UserRole role;
    bool offered;
};

class FeeLedgerRecordPaymentTest : public FeeLedgerViewsTest,
                                   public ::testing::WithParamInterface<FeeLedgerRecordPaymentCase> {};

// Only a role that collects fees is offered the payment form (the others would meet "Access Denied").
TEST_P(FeeLedgerRecordPaymentTest, OffersRecordPaymentOnlyToACollector) {
    const FeeLedgerRecordPaymentCase& c = GetParam();
    ledgers_ = {ledgerViewsLedger(QStringLiteral("st-1"), 1000, 0)};
    open(QStringLiteral("/dashboard/financials/ledger/st-1"), testing::ledgerViewsUser(c.role));
    // Proves that the ledger itself was shown. Without this, a page that failed to load would have
    // no button either, and the cases that expect none would pass.
    ASSERT_TRUE(page()->findChild<QLabel*>(QStringLiteral("feeLedgerTotal")));
    // Counting the buttons also catches one that is shown twice, which a plain lookup would not.
    EXPECT_EQ(page()->findChildren<QPushButton*>(QStringLiteral("feeLedgerRecordPayment")).size(), c.offered ? 1 : 0);
}

// A parent and a student reach the ledger without the button, and so does hrManager, so being
// staff is not enough to be offered it.
INSTANTIATE_TEST_SUITE_P(Roles, FeeLedgerRecordPaymentTest,
                         ::testing::Values(FeeLedgerRecordPaymentCase{UserRole::accountant, true},
                                           FeeLedgerRecordPaymentCase{UserRole::schoolAdmin, true},
                                           FeeLedgerRecordPaymentCase{UserRole::parent, false},
                                           FeeLedgerRecordPaymentCase{UserRole::student, false},
                                           FeeLedgerRecordPaymentCase{UserRole::hrManager, false}));

} // namespace
} // namespace morvik
