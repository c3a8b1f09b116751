/*
 * Drives the payment collection form with keystrokes and clicks, then compares three outcomes: the
 * message shown, the page the user ends on and the documents stored. Each test opens the form,
 * fills it from a set of valid defaults with only the interesting fields changed, submits, and
 * drains the event loop before looking. Online gateways should leave a pending payment, cash,
 * cheque and offline mode a successful offline one, and refused input nothing at all.
 */
#include "app/features/payments/presentation/payment_collect_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/toggle_switch.h"

#include "payment_screen_environment.h"
#include "app/features/payments/data/payment_collections.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::paymentAccountant;
using testing::PaymentScreenEnvironment;

// The defaults make a valid online payment, so a test names just the fields it is about.
// Designated initialisers must follow the declaration order, so moving a member here can break the
// calls below.
struct PaymentCollectInput {
    QString student = QStringLiteral("STU-7");
    QString amount = QStringLiteral("1500");
    PaymentProviderType provider = PaymentProviderType::razorpay;
    QString notes{};
    QString ledger{};
};

// Student, amount and ledger are typed key by key and add to what the field already holds, so the
// form is expected to be freshly opened. An empty string types nothing. Notes and provider are set
// directly.
void paymentCollectFill(PaymentCollectScreen& form, const PaymentCollectInput& input) {
    QTest::keyClicks(form.studentField()->lineEdit(), input.student);
    QTest::keyClicks(form.amountField()->lineEdit(), input.amount);
    QTest::keyClicks(form.ledgerField()->lineEdit(), input.ledger);
    form.notesField()->setText(input.notes);
    form.providerField()->setValue(input.provider);
}

// The collection form of an accountant of school A, opened from the dashboard.
class PaymentCollectScreenTest : public ::testing::Test {
protected:
    // The form is pushed on top of the dashboard rather than opened alone, so there is a page to
    // go back to after a successful submission.
    PaymentCollectScreen& openForm(const QString& location = QStringLiteral("/dashboard/payments/collect")) {
        env.open(QStringLiteral("/dashboard/payments"));
        env.router().push(location);
        drainEvents();
        auto* form = env.screen<PaymentCollectScreen>();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a reference.
        EXPECT_TRUE(form);
        return *form;
    }
    // Any count other than one fails the test. With no document at all an empty map is returned,
    // so index 0 is not read from an empty list.
    DocumentMap onlyPayment() {
        const auto all = env.service().collection(collections::paymentTransactions).get();
        EXPECT_EQ(all->size(), 1);
        return all->isEmpty() ? DocumentMap{} : all->documents()[0].data();
    }

    // GoogleTest builds a new fixture for each test and each parameter, so stored payments do not
    // carry over and counts start from zero.
    PaymentScreenEnvironment env{paymentAccountant()};
};

// The pair holds the student id and the amount, both as the text to be typed.
class PaymentCollectValidation : public PaymentCollectScreenTest,
                                 public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PaymentCollectValidation, AskForAStudentAndAPositiveAmountAndStoreNothing) {
    PaymentCollectScreen& form = openForm();
    paymentCollectFill(
        form, {.student = QString::fromLatin1(GetParam().first), .amount = QString::fromLatin1(GetParam().second)});
    form.submitButton()->click();
    drainEvents();
    // Comparing with a `string_view` compares the characters, not the pointers. An amount other
    // than "100" must be refused at its own field, as with {"STU-7", "100.005"}; the "100" cases
    // have a blank student, as with {"   ", "100"}, and are refused by a message.
    const bool amountRefused = GetParam().second != std::string_view("100");
    if (amountRefused)
        EXPECT_EQ(form.amountField()->errorText(),
                  QStringLiteral("Enter an amount in rupees with at most two decimals"));
    else
        EXPECT_EQ(env.snackText(), QStringLiteral("Student ID and valid amount required"));
    EXPECT_EQ(env.storedPayments(), 0);
    // Comparing addresses shows that the same form is still open, neither left nor replaced by a
    // new one.
    EXPECT_EQ(env.screen<PaymentCollectScreen>(), &form);
}

// The amounts cover zero, a negative, plain text, nothing, a word that number parsers may accept
// ("inf"), a value that would round to zero (0.004) and one with a third decimal (100.005).
INSTANTIATE_TEST_SUITE_P(Inputs, PaymentCollectValidation,
                         ::testing::Values(std::pair{"STU-7", "0"}, std::pair{"STU-7", "-5"}, std::pair{"STU-7", "abc"},
                                           std::pair{"STU-7", ""}, std::pair{"STU-7", "inf"},
                                           std::pair{"STU-7", "0.004"}, std::pair{"STU-7", "100.005"},
                                           std::pair{"   ", "100"}, std::pair{"", "100"}));

TEST_F(PaymentCollectScreenTest, AGatewayStartsASimulatedCheckoutAndGoesBack) {
    PaymentCollectScreen& form = openForm();
    EXPECT_EQ(form.submitButton()->text(), QStringLiteral("Initiate Payment"));
    EXPECT_EQ(form.providerField()->value(), PaymentProviderType::razorpay);
    EXPECT_EQ(form.providerField()->entries(), (QStringList{"Razorpay", "Stripe", "UPI", "Cash", "Cheque", "Other"}));
    // The form may be narrower than the limit in a small window, so only the upper bound is
    // checked.
    EXPECT_LE(form.findChild<QWidget*>(QStringLiteral("paymentCollectForm"))->width(),
              PaymentCollectScreen::maxFormWidth);
    // The blanks test trimming: " 1500 " must be stored as 1500.0, and a ledger of blanks only
    // must count as no ledger.
    paymentCollectFill(form, {.amount = QStringLiteral(" 1500 "), .ledger = QStringLiteral("  ")});
    form.partialSwitch()->click();
    form.submitButton()->click();
    drainEvents();
    // The order id differs from run to run, so its shape is matched: eight lowercase hexadecimal
    // digits after the fixed prefix.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Mock checkout created \\(order order_mock_[0-9a-f]{8}\\)\\. No live "
                                          "charge\\.$"))
            .match(env.snackText())
            .hasMatch())
        << env.snackText().toStdString();
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/payments"));
    const DocumentMap stored = onlyPayment();
    // The checkout is only simulated and charges nothing, so the payment must wait as pending
    // instead of counting as received.
    EXPECT_EQ(stored.value("status"), DocumentValue("pending"));
    EXPECT_EQ(stored.value("schoolId"), DocumentValue("A"));
    EXPECT_EQ(stored.value("amount"), DocumentValue(1500.0));
    EXPECT_EQ(stored.value("isPartial"), DocumentValue(true));
    // Checks that the field is absent altogether, which an empty ledger id would not satisfy.
    EXPECT_FALSE(stored.contains("ledgerId"));
    // The note was left empty, so this is the description used when the user gives none.
    EXPECT_EQ(stored.value("metadata").toMap().value("description"), DocumentValue("Fee payment"));
}

TEST_F(PaymentCollectScreenTest, CashOrChequeOnlineIsRecordedOfflineAndOtherIsRefused) {
    for (PaymentProviderType provider : {PaymentProviderType::cash, PaymentProviderType::cheque}) {
        // A successful submission returns to the dashboard, so each provider needs a newly opened
        // form.
        PaymentCollectScreen& form = openForm();
        paymentCollectFill(form, {.provider = provider, .ledger = QStringLiteral("L-1")});
        form.submitButton()->click();
        drainEvents();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Offline payment recorded \u00B7 OFF-[0-9A-F]{8}$"))
                        .match(env.snackText())
                        .hasMatch())
            << env.snackText().toStdString();
        EXPECT_EQ(env.location(), QStringLiteral("/dashboard/payments"));
    }
    for (const DocumentSnapshot& stored : *env.service().collection(collections::paymentTransactions).get()) {
        EXPECT_EQ(stored.get("status"), DocumentValue("success"));
        EXPECT_EQ(stored.get("isOffline"), DocumentValue(true));
        // An empty note is stored as an empty string, not left out.
        EXPECT_EQ(stored.get("notes"), DocumentValue(QString()));
        EXPECT_EQ(stored.get("ledgerId"), DocumentValue("L-1"));
    }
    // The checks in the loop would pass without any document; this count proves that both payments
    // went through them.
    EXPECT_EQ(env.storedPayments(), 2);

    PaymentCollectScreen& form = openForm();
    paymentCollectFill(form, {.provider = PaymentProviderType::other});
    form.submitButton()->click();
    drainEvents();
    EXPECT_EQ(env.snackText(), QStringLiteral("Unsupported payment provider"));
    EXPECT_EQ(env.screen<PaymentCollectScreen>(), &form);
    // After a refusal the button must leave its loading state, so that the user can choose another
    // provider and submit again.
    EXPECT_FALSE(form.submitButton()->isLoading());
    EXPECT_EQ(env.storedPayments(), 2);
}

TEST_F(PaymentCollectScreenTest, OfflineModeRecordsTheChosenMethodWithTheNote) {
    PaymentCollectScreen& form = openForm(QStringLiteral("/dashboard/payments/collect?offline=1"));
    EXPECT_TRUE(form.offlineMode());
    EXPECT_EQ(form.submitButton()->text(), QStringLiteral("Record Offline"));
    // The query changes the preselected provider to cash; without it the form starts with
    // Razorpay.
    EXPECT_EQ(form.providerField()->value(), PaymentProviderType::cash);
    // Offline mode records even a gateway's method without a checkout.
    paymentCollectFill(form, {.provider = PaymentProviderType::upi, .notes = QStringLiteral(" paid at desk ")});
    form.submitButton()->click();
    drainEvents();
    EXPECT_TRUE(env.snackText().startsWith(QStringLiteral("Offline payment recorded \u00B7 OFF-")));
    const DocumentMap stored = onlyPayment();
    // The chosen method is kept as it is although no gateway was involved, and the note is stored
    // without its outer blanks.
    EXPECT_EQ(stored.value("provider"), DocumentValue("upi"));
    EXPECT_EQ(stored.value("notes"), DocumentValue("paid at desk"));
    EXPECT_EQ(stored.value("isOffline"), DocumentValue(true));
}

// Builds its own environment, because the fixture's accountant belongs to a school.
TEST(PaymentCollectScreenNoSchool, RecordsNothingWithoutASchool) {
    PaymentScreenEnvironment env(paymentAccountant(std::nullopt));
    for (const char* location : {"/dashboard/payments/collect", "/dashboard/payments/collect?offline=1"}) {
        env.open(QString::fromLatin1(location));
        auto* form = env.screen<PaymentCollectScreen>();
        ASSERT_TRUE(form);
        // The defaults are valid input, so the refusal can only come from the missing school, in
        // the online mode as well as offline.
        paymentCollectFill(*form, {});
        form->submitButton()->click();
        drainEvents();
        EXPECT_EQ(env.snackText(), QStringLiteral("No school assigned to your account")) << location;
    }
    EXPECT_EQ(env.storedPayments(), 0);
}

} // namespace
} // namespace morvik
