/*
 * Works the payment history page as a user would, by typing a search, clicking chips, choosing a
 * menu entry and refreshing, then checks the listed payments, the messages and the stored
 * documents. SetUp stores payments of known age, student and status before it opens the page, so
 * the expected lists can be written out by hand. The helpers drain the event loop after an action,
 * because the page follows a live query and changes only once events have run. The environment
 * owns the window, the clock and the documents behind all this.
 */
#include "app/features/payments/presentation/payment_history_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"

#include "payment_screen_environment.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtGui/QShortcut>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::paymentAccountant;
using testing::PaymentScreenEnvironment;

// The history of an accountant of school A over six payments of the school and one of another.
class PaymentHistoryScreenTest : public ::testing::Test {
protected:
    // The last number is the age in minutes, and it also makes the receipt and order numbers:
    // STU-4, three minutes old, has RCP-1003 and order_mock_3. Ages rise in the order of storing,
    // so newest first is the order of these lines.
    void SetUp() override {
        paid = env.putPayment(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(500), "STU-1");
        paidUpi = env.putPayment(PaymentTxnStatus::success, PaymentProviderType::upi, rupees(700), "STU-2", "A", 1);
        pending = env.putPayment(PaymentTxnStatus::pending, PaymentProviderType::razorpay, rupees(900), "AB-3", "A", 2);
        failed = env.putPayment(PaymentTxnStatus::failed, PaymentProviderType::stripe, rupees(300), "STU-4", "A", 3);
        env.putPayment(PaymentTxnStatus::refunded, PaymentProviderType::cash, rupees(200), "STU-5", "A", 4);
        env.putPayment(PaymentTxnStatus::partial, PaymentProviderType::cheque, rupees(100), "ab-6", "A", 5);
        // This success of another school is as recent as STU-1, so it would turn up in the full
        // list and under the success chip if the school were not applied.
        env.putPayment(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(999), "STU-B", "B");
        env.open(QStringLiteral("/dashboard/payments/history"));
        screen = env.screen<PaymentHistoryScreen>();
        // A null pointer means the route led to another kind of page. A fatal failure in SetUp
        // keeps the test body from running, so the tests can use the pointer unchecked.
        ASSERT_TRUE(screen);
    }
    // Takes the payments from the page's own list, in its order and after filter and search, and
    // not from the row widgets.
    QStringList students() const {
        QStringList ids;
        for (const PaymentTransaction& t : screen->shown())
            ids << t.studentId;
        return ids;
    }
    // Clears the field first so that searches within one test do not run together, then sends real
    // key events so that the field reacts as it does to a user.
    void type(const QString& text) {
        screen->searchField()->lineEdit()->clear();
        QTest::keyClicks(screen->searchField()->lineEdit(), text);
        drainEvents();
    }
    // Finds a row by the paymentId property it carries, and gives null when that payment is not on
    // the page.
    ListTile* rowOf(const QString& id) const {
        for (ListTile* row : screen->findChildren<ListTile*>(QStringLiteral("paymentHistoryRow")))
            if (row->property("paymentId").toString() == id) return row;
        return nullptr;
    }
    // A missing row or menu comes back as a text, not as an empty list. A test that expects no
    // entries therefore cannot pass just because the row was not found.
    QStringList menuOf(const QString& id) const {
        QStringList entries;
        ListTile* row = rowOf(id);
        if (!row) return {QStringLiteral("no row")};
        auto* more = qobject_cast<QToolButton*>(row->trailing());
        if (!more || !more->menu()) return {QStringLiteral("no menu")};
        for (QAction* action : more->menu()->actions())
            entries << action->text();
        return entries;
    }
    // Triggers the first entry of the menu, so the payment must be listed and must offer the
    // refund; check with menuOf first when in doubt.
    void refund(const QString& id) {
        auto* more = qobject_cast<QToolButton*>(rowOf(id)->trailing());
        more->menu()->actions().front()->trigger();
        drainEvents();
    }

    PaymentScreenEnvironment env{paymentAccountant()};
    // Not owned here: the page lives in the environment's window.
    PaymentHistoryScreen* screen = nullptr;
    QString paid, paidUpi, pending, failed;
};

TEST_F(PaymentHistoryScreenTest, ListsTheSchoolsPaymentsNewestFirstWithTheirDetails) {
    EXPECT_EQ(students(), (QStringList{"STU-1", "STU-2", "AB-3", "STU-4", "STU-5", "ab-6"}));
    ListTile* row = rowOf(paid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title(), QStringLiteral("\u20B9500.00 \u00B7 Cash"));
    EXPECT_EQ(row->subtitle(), QStringLiteral("STU-1 \u00B7 RCP-1000\nDec 13, 2026 14:05"));
}

TEST_F(PaymentHistoryScreenTest, SearchesStudentReceiptAndOrderIgnoringCaseAndSpaces) {
    // Spaces before "ab-" are dropped and case is ignored, so it finds AB-3 and ab-6. "rcp-100" is
    // the start of RCP-1000 to RCP-1005 and so finds all six, while ORDER_MOCK_5 matches only the
    // order reference of the payment five minutes old.
    const struct {
        const char* text;
        QStringList expected;
    } searches[] = {{"  ab-", {"AB-3", "ab-6"}},
                    {"rcp-100", {"STU-1", "STU-2", "AB-3", "STU-4", "STU-5", "ab-6"}},
                    {"RCP-1003", {"STU-4"}},
                    {"ORDER_MOCK_5", {"ab-6"}},
                    {"nobody", {}}};
    for (const auto& search : searches) {
        type(QString::fromLatin1(search.text));
        EXPECT_EQ(students(), search.expected) << search.text;
    }
    // The last search, "nobody", has left the list empty, so the page now shows its empty state.
    auto* empty = screen->findChild<ErpEmptyState*>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title(), QStringLiteral("No transactions"));
    EXPECT_EQ(empty->message(), QStringLiteral("Adjust filters or collect a payment."));
    auto* retry = qobject_cast<QPushButton*>(empty->actionWidget());
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    retry->click();
    drainEvents();
    EXPECT_EQ(screen->retryCount(), 1);
}

TEST_F(PaymentHistoryScreenTest, TheChipsFilterByStatusAndAllClearsTheFilter) {
    const struct {
        // No value stands for the chip that shows all payments.
        std::optional<PaymentTxnStatus> chip;
        QStringList expected;
    } choices[] = {{PaymentTxnStatus::success, {"STU-1", "STU-2"}},
                   {PaymentTxnStatus::pending, {"AB-3"}},
                   {PaymentTxnStatus::failed, {"STU-4"}},
                   {PaymentTxnStatus::refunded, {"STU-5"}},
                   {PaymentTxnStatus::partial, {"ab-6"}},
                   {std::nullopt, {"STU-1", "STU-2", "AB-3", "STU-4", "STU-5", "ab-6"}}};
    for (const auto& choice : choices) {
        QPushButton* chip = screen->chip(choice.chip);
        ASSERT_TRUE(chip);
        chip->click();
        drainEvents();
        EXPECT_EQ(students(), choice.expected) << chip->text().toStdString();
        EXPECT_TRUE(chip->isChecked());
        // Looks at one other chip: the one for all payments while a status is chosen, and success
        // while all are shown.
        EXPECT_FALSE(screen->chip(choice.chip ? std::nullopt : std::optional(PaymentTxnStatus::success))->isChecked());
    }
    // The filter and the search apply together.
    screen->chip(PaymentTxnStatus::success)->click();
    type(QStringLiteral("stu-2"));
    EXPECT_EQ(students(), QStringList{"STU-2"});
}

TEST_F(PaymentHistoryScreenTest, OnlyPaidPaymentsOfferARefundAndItsOutcomeIsTold) {
    EXPECT_EQ(menuOf(paid), QStringList{"Refund"});
    // The empty list proves that the row and its menu exist but hold no entry.
    EXPECT_EQ(menuOf(pending), QStringList());
    EXPECT_EQ(menuOf(failed), QStringList());

    refund(paidUpi);
    EXPECT_EQ(env.snackText(), QStringLiteral("Refund failed: UPI refunds require bank process"));
    // The gateway's refusal must not touch the stored payment, which could otherwise look refunded
    // although no money went back.
    EXPECT_EQ(env.storedStatus(paidUpi), QStringLiteral("success"));

    refund(paid);
    EXPECT_EQ(env.snackText(), QStringLiteral("Refund submitted"));
    EXPECT_EQ(env.storedStatus(paid), QStringLiteral("refunded"));
    // The live list follows: the refunded payment offers no refund any more.
    EXPECT_EQ(menuOf(paid), QStringList());
}

TEST_F(PaymentHistoryScreenTest, F5ReadsTheHistoryAfresh) {
    // An age of -1 puts the payment one minute ahead of the clock, which makes it the newest.
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(50), "STU-NEW", "A", -1);
    drainEvents();
    ASSERT_EQ(students().front(), QStringLiteral("STU-NEW")); // live
    auto* f5 = screen->findChild<QShortcut*>();
    ASSERT_TRUE(f5);
    EXPECT_EQ(f5->key(), QKeySequence(Qt::Key_F5));
    // Sends the shortcut's signal directly, so the test does not depend on the window having
    // keyboard focus.
    Q_EMIT f5->activated();
    drainEvents();
    EXPECT_EQ(screen->retryCount(), 1);
    // The six payments of SetUp and the new one; reading again must not list any of them twice.
    EXPECT_EQ(students().size(), 7);
}

TEST(PaymentHistoryScreenNoSchool, ShowsNothingWithoutASchool) {
    PaymentScreenEnvironment env(paymentAccountant(std::nullopt));
    // A payment of school A is stored, so the empty list cannot come from an empty database.
    env.putPayment(PaymentTxnStatus::success, PaymentProviderType::cash, rupees(100), "STU-1");
    env.open(QStringLiteral("/dashboard/payments/history"));
    auto* screen = env.screen<PaymentHistoryScreen>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->shown().empty());
    EXPECT_TRUE(screen->findChild<ErpEmptyState*>());
}

} // namespace
} // namespace morvik
