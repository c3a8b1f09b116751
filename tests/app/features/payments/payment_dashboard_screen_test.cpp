/*
 * Checks the payments dashboard against documents placed in the environment's database: its
 * figures, its recent rows, what a tap on a row does and which actions a role is offered. Tests
 * store payments at set distances before the environment's clock, open the page, and find the
 * widgets by object name and by the properties they carry. Changes made while the page is open are
 * followed by draining events and looking the rows up again. Two sources feed the page, payment
 * transactions and collections taken at the fee desk, and both must be limited to the user's
 * school.
 */
#include "app/features/payments/presentation/payment_dashboard_screen.h"
#include "app/features/fees/data/fee_collections.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/features/payments/presentation/payment_collect_screen.h"

#include "payment_screen_environment.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::paymentAccountant;
using testing::PaymentScreenEnvironment;

// Gives each figure as name and text, such as "Refunded=₹400", so that one list comparison covers
// the names, the formatted values and their order.
QStringList paymentDashboardFigures(QWidget& page) {
    QStringList figures;
    for (QLabel* label : page.findChildren<QLabel*>(QStringLiteral("paymentFigureValue")))
        figures << label->property("paymentFigure").toString() + QLatin1Char('=') + label->text();
    return figures;
}

// The rows come in widget tree order, which the tests compare with the newest-first order. The
// page owns them; a change of the data may replace them, so the pointers should not be kept across
// one.
std::vector<ListTile*> paymentDashboardRows(QWidget& page) {
    std::vector<ListTile*> rows;
    for (ListTile* row : page.findChildren<ListTile*>(QStringLiteral("paymentRecentRow")))
        rows.push_back(row);
    return rows;
}

// Gives null when the payment has no row, so callers check the result before using it.
ListTile* paymentDashboardRow(QWidget& page, const QString& id) {
    for (ListTile* row : paymentDashboardRows(page))
        if (row->property("paymentId").toString() == id) return row;
    return nullptr;
}

// By hand: collected is 1500 + 250 = 1750, shown as 1.75K, since a partial payment counts with
// what was received; pending is 17 × 100 = 1700, shown as 1.7K; refunded is 400; and 3 + 17 = 20
// transactions.
TEST(PaymentDashboardScreenTest, ShowsTheSchoolsFiguresAndItsNewestFifteenRows) {
    PaymentScreenEnvironment env(paymentAccountant());
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::razorpay, rupees(1500), QStringLiteral("STU-1"));
    // The last argument is the payment's age in minutes. With the clock at 14:05, an age of 2 on
    // the next payment gives the 14:03 expected in its row.
    env.putPayment(PaymentTxnStatus::partial, PaymentProviderType::cash, rupees(250), QStringLiteral("STU-2"), "A", 1);
    env.putPayment(PaymentTxnStatus::refunded, PaymentProviderType::stripe, rupees(400), QStringLiteral("STU-3"), "A",
                   2);
    // These are 10 to 26 minutes old, so they follow the three payments above. The twenty payments
    // exceed the fifteen rows by five, while the figures must still count all twenty.
    for (int at = 0; at < 17; ++at)
        env.putPayment(PaymentTxnStatus::pending, PaymentProviderType::upi, rupees(100), QStringLiteral("STU-P"), "A",
                       10 + at);
    // This payment of another school is large and recent, so a missing school filter would show in
    // the collected sum, in the count and among the first rows.
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(99000), QStringLiteral("STU-B"), "B");
    env.open(QStringLiteral("/dashboard/payments"));

    EXPECT_EQ(paymentDashboardFigures(*env.page()),
              (QStringList{QStringLiteral("Collected=\u20B91.75K"), QStringLiteral("Pending=\u20B91.7K"),
                           QStringLiteral("Refunded=\u20B9400"), QStringLiteral("Transactions=20")}));
    const std::vector<ListTile*> rows = paymentDashboardRows(*env.page());
    ASSERT_EQ(rows.size(), 15u);
    // Rows give the exact amount with separators and two decimals, unlike the shortened figures.
    EXPECT_EQ(rows[0]->title(), QStringLiteral("\u20B91,500.00 \u00B7 Razorpay"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Success \u00B7 STU-1\nDec 13, 2026 14:05"));
    EXPECT_EQ(rows[1]->title(), QStringLiteral("\u20B9250.00 \u00B7 Cash"));
    EXPECT_EQ(rows[2]->subtitle(), QStringLiteral("Refunded \u00B7 STU-3\nDec 13, 2026 14:03"));
    // The first four rows cover four providers and four statuses. Partial shares the success
    // colour, in line with its amount being counted as collected.
    const struct {
        std::size_t row;
        const char* icon;
        const char* label;
        ErpBadgeStatus status;
    } marks[] = {{0, "account_balance", "Success", ErpBadgeStatus::success},
                 {1, "payments", "Partial", ErpBadgeStatus::success},
                 {2, "credit_card", "Refunded", ErpBadgeStatus::info},
                 {3, "qr_code", "Pending", ErpBadgeStatus::neutral}};
    for (const auto& mark : marks) {
        // The icon is identified by its label's accessible name. The cast gives null for another
        // widget type, and the ASSERT stops the test before it is used.
        auto* icon = qobject_cast<QLabel*>(rows[mark.row]->leading());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->accessibleName(), QString::fromLatin1(mark.icon));
        auto* badge = qobject_cast<ErpStatusBadge*>(rows[mark.row]->trailing());
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->label(), QString::fromLatin1(mark.label));
        EXPECT_EQ(badge->status(), mark.status);
    }
}

TEST(PaymentDashboardScreenTest, ATapCompletesAnOpenPaymentOnlyAndTheRowFollows) {
    PaymentScreenEnvironment env(paymentAccountant());
    const QString pending = env.putPayment(PaymentTxnStatus::pending, PaymentProviderType::upi, rupees(100), "STU-1");
    const QString refunded =
        env.putPayment(PaymentTxnStatus::refunded, PaymentProviderType::cash, rupees(200), "STU-2", "A", 1);
    const QString failed =
        env.putPayment(PaymentTxnStatus::failed, PaymentProviderType::razorpay, rupees(300), "STU-3", "A", 2);
    env.open(QStringLiteral("/dashboard/payments"));

    // The closed payments are tapped first, while the pending one is still untouched; their stored
    // status must stay as it was.
    for (const QString& closed : {refunded, failed}) {
        ListTile* row = paymentDashboardRow(*env.page(), closed);
        ASSERT_TRUE(row);
        QTest::mouseClick(row->card(), Qt::LeftButton);
        drainEvents();
    }
    EXPECT_EQ(env.storedStatus(refunded), QStringLiteral("refunded"));
    EXPECT_EQ(env.storedStatus(failed), QStringLiteral("failed"));

    // Looked up only now, after the earlier taps, so the pointer belongs to the rows currently
    // shown.
    ListTile* open = paymentDashboardRow(*env.page(), pending);
    ASSERT_TRUE(open);
    QTest::mouseClick(open->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(env.storedStatus(pending), QStringLiteral("success"));
    // The page is not opened again: the row must follow the stored change by itself. It is fetched
    // anew because the old widget may have been replaced.
    ListTile* updated = paymentDashboardRow(*env.page(), pending);
    ASSERT_TRUE(updated);
    EXPECT_TRUE(updated->subtitle().startsWith(QStringLiteral("Success \u00B7 ")));
    // Neither the ignored taps nor the completed payment may produce a message.
    EXPECT_EQ(env.snackText(), QString());
}

// A fee payment taken at the desk, stored as the fee desk stores it, `minutesAgo` before the clock.
void putDeskCollection(PaymentScreenEnvironment& env, const QString& id, const DocumentValue& amount, int minutesAgo,
                       const QString& school = QStringLiteral("A")) {
    // The amount is a raw document value so that a test can also store something that is not a
    // number. Ledger and receipt are derived from the id, "d1" giving "l-d1" and "FEE-d1". An age
    // of 5 minutes moves the clock's time back by 300 seconds.
    EXPECT_TRUE(env.service()
                    .collection(collections::feePayments)
                    .doc(id)
                    .set(DocumentMap{{QStringLiteral("schoolId"), school},
                                     {QStringLiteral("ledgerId"), QStringLiteral("l-") + id},
                                     {QStringLiteral("studentId"), QStringLiteral("STU-D")},
                                     {QStringLiteral("amount"), amount},
                                     {QStringLiteral("paymentMode"), QStringLiteral("Cheque")},
                                     {QStringLiteral("paymentDate"),
                                      Timestamp::fromDateTime(env.paymentClock.now().addSecs(-60 * minutesAgo))},
                                     {QStringLiteral("receiptNumber"), QStringLiteral("FEE-") + id}}));
}

// Collected is 1500 + 2500.10 = 4000.10, shown as 4K, and the 99000 of school "B" is left out. The
// transaction count stays at 2, because desk collections add to the money but not to that number.
TEST(PaymentDashboardScreenTest, DeskCollectionsCountAsCollectedAndJoinTheRowsByTime) {
    PaymentScreenEnvironment env(paymentAccountant());
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::razorpay, rupees(1500), QStringLiteral("STU-1"));
    env.putPayment(PaymentTxnStatus::pending, PaymentProviderType::upi, rupees(100), QStringLiteral("STU-2"), "A", 10);
    putDeskCollection(env, QStringLiteral("d1"), 2500.10, 5);
    putDeskCollection(env, QStringLiteral("d2"), 99000, 1, QStringLiteral("B"));
    env.open(QStringLiteral("/dashboard/payments"));

    EXPECT_EQ(paymentDashboardFigures(*env.page()),
              (QStringList{QStringLiteral("Collected=\u20B94K"), QStringLiteral("Pending=\u20B9100"),
                           QStringLiteral("Refunded=\u20B90"), QStringLiteral("Transactions=2")}));
    QStringList rows;
    for (ListTile* row : paymentDashboardRows(*env.page()))
        rows << row->title() + QLatin1Char('|') + row->subtitle();
    // The desk row of 14:00 must stand between the transactions of 14:05 and 13:55, which shows
    // that the two sources are merged by time and not listed one after the other. Its method is
    // the payment mode stored at the desk.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("\u20B91,500.00 \u00B7 Razorpay|Success \u00B7 STU-1\nDec 13, 2026 14:05"),
                           QStringLiteral("\u20B92,500.10 \u00B7 Cheque|Success \u00B7 STU-D\nDec 13, 2026 14:00"),
                           QStringLiteral("\u20B9100.00 \u00B7 UPI|Pending \u00B7 STU-2\nDec 13, 2026 13:55")}));

    // A new desk collection shows among the rows at once, after a transaction of the same minute.
    putDeskCollection(env, QStringLiteral("d3"), 700, 0);
    drainEvents();
    // Three rows and the new one make four. Its time equals that of the first transaction, so
    // index 1 shows how the tie is settled.
    const std::vector<ListTile*> after = paymentDashboardRows(*env.page());
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[1]->property("paymentId").toString(), QStringLiteral("d3"));
}

// One desk document has text where its amount should be, next to a transaction that reads well.
TEST(PaymentDashboardScreenTest, ADeskCollectionThatCannotBeReadIsShownAsTheFailure) {
    PaymentScreenEnvironment env(paymentAccountant());
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::razorpay, rupees(1500), QStringLiteral("STU-1"));
    putDeskCollection(env, QStringLiteral("d1"), QStringLiteral("lots"), 5);
    env.open(QStringLiteral("/dashboard/payments"));
    // The readable transaction is held back too: a total without the unreadable collection would
    // look complete while leaving money out.
    EXPECT_TRUE(paymentDashboardFigures(*env.page()).isEmpty());
    EXPECT_TRUE(paymentDashboardRows(*env.page()).empty());
    // The empty state would claim that there are no payments, which is not what a failed read
    // means.
    EXPECT_EQ(env.page()->findChild<ErpEmptyState*>(), nullptr);
    int failures = 0;
    for (QLabel* label : env.page()->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("amount"))) ++failures;
    // The message names the field that could not be read, and two labels of the page must show it.
    EXPECT_EQ(failures, 2);
}

TEST(PaymentDashboardScreenTest, WithoutASchoolThereIsNothingToShow) {
    PaymentScreenEnvironment env(paymentAccountant(std::nullopt));
    // A payment exists, so the empty page below is due to the user having no school and not to an
    // empty database.
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(100), "STU-1");
    env.open(QStringLiteral("/dashboard/payments"));
    // Having no school is not a failure: the figures are present and read zero, whereas an
    // unreadable document removes them.
    EXPECT_EQ(paymentDashboardFigures(*env.page()),
              (QStringList{QStringLiteral("Collected=\u20B90"), QStringLiteral("Pending=\u20B90"),
                           QStringLiteral("Refunded=\u20B90"), QStringLiteral("Transactions=0")}));
    EXPECT_TRUE(paymentDashboardRows(*env.page()).empty());
    auto* empty = env.page()->findChild<ErpEmptyState*>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title(), QStringLiteral("No payments yet"));
    EXPECT_EQ(empty->message(), QStringLiteral("Online and offline transactions appear here."));
}

TEST(PaymentDashboardScreenTest, TheActionsOpenTheOtherPaymentScreens) {
    AppUser admin = paymentAccountant();
    // The accountant is raised to school administrator because the Providers action is not offered
    // to an accountant.
    admin.role = UserRole::schoolAdmin;
    PaymentScreenEnvironment env(admin);
    const struct {
        const char* label;
        const char* location;
    } actions[] = {{"Collect Online", "/dashboard/payments/collect"},
                   {"Offline Payment", "/dashboard/payments/collect?offline=1"},
                   {"Payment History", "/dashboard/payments/history"},
                   {"Providers", "/dashboard/payments/settings"}};
    for (const auto& action : actions) {
        // Each click leaves the dashboard, so it is opened again before the next button is
        // searched.
        env.open(QStringLiteral("/dashboard/payments"));
        QPushButton* button = nullptr;
        for (QPushButton* candidate : env.page()->findChildren<QPushButton*>())
            if (candidate->text() == QString::fromLatin1(action.label)) button = candidate;
        // A label without a button leaves the pointer null; the test then stops here and names the
        // action.
        ASSERT_TRUE(button) << action.label;
        QTest::mouseClick(button, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(env.location(), QString::fromLatin1(action.location));
    }
    // Goes to the address directly to show that the query reaches the form and switches its mode,
    // beyond appearing in the location.
    env.go(QStringLiteral("/dashboard/payments/collect?offline=1"));
    auto* collect = env.screen<PaymentCollectScreen>();
    ASSERT_TRUE(collect);
    EXPECT_TRUE(collect->offlineMode());
}

// One role with the button texts expected for it, in the order the page shows them.
struct PaymentActionsCase {
    UserRole role;
    std::vector<const char*> shown;

    // GoogleTest finds this function by argument-dependent lookup and prints the role's name for a
    // failing case in place of the raw bytes of the struct.
    friend void PrintTo(const PaymentActionsCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class PaymentActionsByRole : public ::testing::TestWithParam<PaymentActionsCase> {};

// The dashboard offers an action only where the route gate lets the role in, so that no button leads to
// "/unauthorized": the gateway providers hold the school's payment credentials.
TEST_P(PaymentActionsByRole, ShowOnlyThePagesTheRoleMayOpen) {
    const PaymentActionsCase& c = GetParam();
    AppUser user = paymentAccountant();
    user.role = c.role;
    PaymentScreenEnvironment env(user);
    env.open(QStringLiteral("/dashboard/payments"));
    QStringList labels;
    // Takes every push button on the page, so an extra action fails the comparison just as a
    // missing or misplaced one does.
    for (const QPushButton* button : env.page()->findChildren<QPushButton*>())
        labels << button->text();
    QStringList expected;
    for (const char* label : c.shown)
        expected << QString::fromLatin1(label);
    EXPECT_EQ(labels, expected);
}

// The two roles differ only in Providers, the page that touches the payment credentials.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentActionsByRole,
    ::testing::Values(PaymentActionsCase{UserRole::schoolAdmin,
                                         {"Collect Online", "Offline Payment", "Payment History", "Providers"}},
                      PaymentActionsCase{UserRole::accountant,
                                         {"Collect Online", "Offline Payment", "Payment History"}}));

} // namespace
} // namespace morvik
