/*
 * Drives the payment form inside the ledger views harness and checks what a save leaves behind:
 * the payment in the fake fees store, the error under the amount field, the snack text and the
 * route. Tests open the form through openForm, fill it in and call save, which clicks the button
 * and drains the event loop, so the expectations after it see the settled outcome. A recorded
 * payment returns to the ledger route under the form, while a refused one leaves the form open
 * with its input. Two parameterised suites cover unusable amounts and failures of session,
 * permission and storage.
 */
#include "app/features/fees/presentation/fee_collection_screen.h"

#include "app/features/fees/data/fee_collection_service.h"
#include "app/features/fees/presentation/fee_collection_providers.h"

#include "fee_ledger_screens_harness.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::FeeLedgerViewsTest;
using testing::ledgerViewsLedger;
using testing::ledgerViewsSchool;
using testing::ledgerViewsUser;

class FeePaymentFormTest : public FeeLedgerViewsTest {
protected:
    // The form over the ledger view of st-1, whose ledger has ₹5,000 of ₹5,000 pending unless given.
    FeeCollectionScreen& openForm(std::optional<AppUser> user = ledgerViewsUser(UserRole::accountant),
                                  const FeeLedger& ledger = ledgerViewsLedger(QStringLiteral("st-1"), 5000, 0)) {
        ledgers_ = {ledger};
        open(QStringLiteral("/dashboard/financials/ledger/st-1"), std::move(user));
        // The form is pushed on top of the ledger view instead of opened directly, so closing it
        // has a route to return to. The tests of a recorded payment rely on landing on that ledger
        // again.
        router()->push(QStringLiteral("/dashboard/financials/collection/l-st-1"));
        drainEvents();
        auto* form = qobject_cast<FeeCollectionScreen*>(page());
        EXPECT_TRUE(form);
        return *form;
    }
    // Draining after the click lets the work that the click queued run before the test goes on. A
    // test that clicks the button itself has to drain as well.
    void save(FeeCollectionScreen& form) {
        form.saveButton()->click();
        drainEvents();
    }
};

TEST_F(FeePaymentFormTest, OffersItsFieldsWithCashFirst) {
    FeeCollectionScreen& form = openForm();
    EXPECT_EQ(form.ledgerId(), QStringLiteral("l-st-1"));
    EXPECT_EQ(form.modeField()->label(), QStringLiteral("Payment Mode"));
    EXPECT_EQ(form.modeField()->entries(), (QStringList{"Cash", "Cheque", "UPI"}));
    EXPECT_EQ(form.modeField()->value(), QStringLiteral("Cash"));
    EXPECT_EQ(form.saveButton()->text(), QStringLiteral("Save Payment"));
}

class FeePaymentAmountTest : public FeePaymentFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeePaymentAmountTest, AnAmountThatIsNoPositiveNumberIsRefused) {
    FeeCollectionScreen& form = openForm();
    form.amountField()->setText(QString::fromUtf8(GetParam()));
    save(form);
    EXPECT_EQ(form.amountField()->errorText(), QStringLiteral("Enter an amount in rupees with at most two decimals"));
    EXPECT_TRUE(env_->fees->payments.empty());
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
}

// nan and inf are here because Qt's number parsing accepts them as doubles. 0.004 and 100.005 have
// three decimals and are refused, not rounded to 0 or to a neighbouring paisa.
INSTANTIATE_TEST_SUITE_P(Cases, FeePaymentAmountTest,
                         ::testing::Values("", "0", "-5", "abc", "nan", "inf", "0.004", "100.005"));

TEST_F(FeePaymentFormTest, ASavedPaymentIsRecordedAgainstTheLedgerAndTheFormCloses) {
    FeeCollectionScreen& form = openForm();
    // The spaces around the amount, receipt number and notes are typed on purpose: the payment
    // must carry the trimmed texts and 1250.50 rupees.
    form.amountField()->setText(QStringLiteral(" 1250.5 "));
    QComboBox* modes = form.modeField()->comboBox();
    modes->setCurrentIndex(2);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it by hand. Index 2 is UPI in the order Cash, Cheque, UPI.
    Q_EMIT modes->activated(2);
    form.receiptField()->setText(QStringLiteral("  R-9 "));
    form.notesField()->setText(QStringLiteral(" paid at the desk "));
    bool loadingInside = false;
    // The hook looks at the button while the store is at work, as the loading state is over again
    // once save returns. The flag starts false, so a hook that never runs fails the test too.
    env_->fees->inside = [&] { loadingInside = form.saveButton()->isLoading(); };
    save(form);

    EXPECT_TRUE(loadingInside);
    ASSERT_EQ(env_->fees->payments.size(), 1u);
    const FeePayment& payment = env_->fees->payments.front();
    EXPECT_EQ(payment.schoolId, ledgerViewsSchool);
    EXPECT_EQ(payment.ledgerId, QStringLiteral("l-st-1"));
    EXPECT_EQ(payment.studentId, QString());
    EXPECT_EQ(payment.amount, rupees(1250.5));
    EXPECT_EQ(payment.paymentMode, QStringLiteral("UPI"));
    EXPECT_EQ(payment.paymentDate.dateTime, QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    EXPECT_EQ(payment.receiptNumber, QStringLiteral("R-9"));
    EXPECT_EQ(payment.notes, QStringLiteral("paid at the desk"));
    EXPECT_EQ(payment.id.size(), 36);
    EXPECT_EQ(snackText(), QStringLiteral("Payment recorded successfully"));
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-1"));
    // Its receipt names who collected it when reprinted.
    const std::shared_ptr<FeeCollectionService> collection = env_->container().read(feeCollectionServiceProvider);
    ASSERT_TRUE(collection);
    // The lookup uses the school and the trimmed number, so it also shows that the receipt was
    // kept under R-9 and not under the text as typed.
    EXPECT_EQ(collection->receiptCollector(ledgerViewsSchool, QStringLiteral("R-9")),
              ledgerViewsUser(UserRole::accountant).fullName());
}

// Without a typed number the payment takes the school's next receipt number of the day, which its
// receipt prints and names its file by.
TEST_F(FeePaymentFormTest, APaymentWithoutAReceiptNumberTakesTheSchoolsNext) {
    FeeCollectionScreen& form = openForm();
    form.amountField()->setText(QStringLiteral("1250.10"));
    save(form);
    ASSERT_EQ(env_->fees->payments.size(), 1u);
    EXPECT_EQ(env_->fees->payments.front().receiptNumber, QStringLiteral("FEE-20260601-0001"));
    // Comparing in paise pins the exact amount: 1250.10 rupees must arrive as 125010 paise, with
    // nothing lost to a binary fraction.
    EXPECT_EQ(env_->fees->payments.front().amount, Money::fromPaise(125010));
}

TEST_F(FeePaymentFormTest, AnAmountAboveThePendingIsRefusedUnderTheField) {
    // Of 50,000 rupees 20,500 are paid, which leaves 29,500 pending. The 50,000 entered equals the
    // total, so only a check against the pending amount refuses it.
    FeeCollectionScreen& form =
        openForm(ledgerViewsUser(UserRole::accountant), ledgerViewsLedger(QStringLiteral("st-1"), 50000, 20500));
    form.amountField()->setText(QStringLiteral("50000"));
    save(form);
    EXPECT_EQ(form.amountField()->errorText(), QStringLiteral("The amount exceeds the pending \u20B929,500.00"));
    EXPECT_TRUE(env_->fees->payments.empty());
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
    EXPECT_FALSE(form.saveButton()->isLoading());

    // The whole pending amount is taken, and the form closes.
    form.amountField()->setText(QStringLiteral("29500"));
    // The same form saves again after its refusal, and 29,500 is exactly the pending amount, so
    // the limit itself is still accepted.
    save(form);
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/ledger/st-1"));
    ASSERT_EQ(env_->fees->payments.size(), 1u);
    EXPECT_EQ(env_->fees->payments.front().amount, rupees(29500));
}

TEST_F(FeePaymentFormTest, ALedgerThatIsNotOnRecordTakesNoPayment) {
    FeeCollectionScreen& form = openForm();
    // The ledger goes only after the form is open, so it is the save that finds it missing.
    env_->fees->ledgers.clear();
    form.amountField()->setText(QStringLiteral("500"));
    save(form);
    EXPECT_EQ(snackText(), QStringLiteral("Error: Fee ledger not found"));
    EXPECT_TRUE(env_->fees->payments.empty());
}

struct FeePaymentRefusalCase {
    const char* name;
    // No value means that nobody is signed in when the form opens.
    std::optional<UserRole> role;
    bool repositoryFails;
    const char* message;
};

class FeePaymentRefusalTest : public FeePaymentFormTest, public ::testing::WithParamInterface<FeePaymentRefusalCase> {};

TEST_P(FeePaymentRefusalTest, AFailureKeepsTheFormFilledForAnotherTry) {
    const FeePaymentRefusalCase& c = GetParam();
    FeeCollectionScreen& form =
        openForm(c.role ? std::optional<AppUser>(ledgerViewsUser(*c.role)) : std::optional<AppUser>());
    // The failure is set after the form has opened, so that it strikes the save and not the
    // loading of the page.
    if (c.repositoryFails) env_->fees->failure = ServerFailure(QStringLiteral("disk full"));
    form.amountField()->setText(QStringLiteral("500"));
    save(form);
    EXPECT_EQ(snackText(), QString::fromUtf8(c.message));
    EXPECT_TRUE(env_->fees->payments.empty());
    EXPECT_EQ(location(), QStringLiteral("/dashboard/financials/collection/l-st-1"));
    // The typed amount has to survive the failure, and the button has to be usable again, so that
    // the user can retry without filling in the form anew.
    EXPECT_EQ(form.amountField()->text(), QStringLiteral("500"));
    EXPECT_TRUE(form.saveButton()->isEnabled());
    EXPECT_FALSE(form.saveButton()->isLoading());
}

// The case name becomes the end of the test name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeePaymentRefusalTest,
    ::testing::Values(
        FeePaymentRefusalCase{"SignedOut", std::nullopt, false, "Error: Exception: User not authenticated"},
        FeePaymentRefusalCase{"WithoutFeesCollect", UserRole::teacher, false, "Error: Permission denied: feesCollect"},
        FeePaymentRefusalCase{"RepositoryFails", UserRole::accountant, true, "Error: disk full"}),
    [](const ::testing::TestParamInfo<FeePaymentRefusalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
