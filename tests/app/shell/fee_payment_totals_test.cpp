/*
 * Checks that money taken at the desk shows the same on the fee side and the payments side. Each
 * test gets a fresh environment holding one unpaid ledger of ₹50,000, a router over the real fee
 * and payment pages, and a window showing the current one. The tests collect through the
 * record-payment form, then read the results from the page's widgets, the dashboard providers and
 * the stored documents. Events are drained after each navigation, save or payment, since the pages
 * and services finish their work asynchronously. The whole suite runs once for each backend.
 */
#include "app/core/async/future_outcome.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/presentation/fee_collection_screen.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_routes.h"
#include "app/features/payments/presentation/payment_providers.h"
#include "app/features/payments/presentation/payment_routes.h"
#include "app/features/fees/data/fee_collections.h"

#include "support/event_loop.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;

const QString totalsSchool = QStringLiteral("A");

// An accountant of school A with the fee ledgers, the record-payment form, the fee home and the payments
// dashboard under their routes, under the application's access rules on the backend given. Student
// "st-1" owes ₹50,000 on ledger "l-st-1" of the year "2026-2027".
class FeePaymentTotalsEnvironment : public testing::RuledSignedInContainer {
public:
    // The order matters: start() sets up the container with its overrides, the ledger is stored
    // next, and the window comes last, so that its first page already finds a router and a ledger
    // to read.
    explicit FeePaymentTotalsEnvironment(const testing::BackendKind& backend)
        : RuledSignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = totalsSchool},
              backend) {
        // Fixed values make the figures repeatable: no offline stack, the test's own clock, one
        // academic year and one school.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock()),
               feeDefaultAcademicYearProvider.overrideWithValue(QStringLiteral("2026-2027")),
               effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return totalsSchool; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/financials",
                        .page = feeDashboardPage(container),
                        .children = {{.pattern = "ledgers", .page = studentFeesListPage(container)},
                                     {.pattern = "collection/:ledgerId", .page = feeCollectionPage(container)}}},
                       {.pattern = "/dashboard/payments", .page = paymentDashboardPage(container)}};
                   // The empty redirect means no gate stands before these routes; what the
                   // accountant may read and write is left to the backend's access rules.
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/financials"));
               })});
        // Only the total is given here. The first test expects the ledger to open with nothing
        // paid and the full 50,000 pending.
        const FeeLedger ledger = withEngineFigures(FeeLedger{.id = QStringLiteral("l-st-1"),
                                                             .schoolId = totalsSchool,
                                                             .studentId = QStringLiteral("st-1"),
                                                             .academicYear = QStringLiteral("2026-2027"),
                                                             .feeStructureId = QStringLiteral("fs-5"),
                                                             .totalAmount = rupees(50000)});
        EXPECT_TRUE(service().collection(collections::feeLedgers).doc(ledger.id).set(feeLedgerToDocument(ledger)));
        window_ = std::make_unique<RouterPageStack>(router());
        window_->resize(1000, 800);
        window_->show();
    }

    std::shared_ptr<AppRouter> router() { return container().read(appRouterProvider); }
    // The page changes with the navigation, so it is asked for anew each time and not kept across
    // a go() or a push().
    QWidget* page() { return window_->currentPage(); }
    // One text per ledger, as the list page puts total, paid and pending into the subtitle of its
    // tile.
    QStringList ledgerRows() {
        QStringList rows;
        for (ListTile* tile : page()->findChildren<ListTile*>())
            rows << tile->subtitle();
        return rows;
    }
    // The figures a page shows, "label=value", by the property that names them.
    QStringList figures(const char* property) {
        // Labels without the property are skipped, so headings and other texts of the page do not
        // get into the list.
        QStringList shown;
        for (QLabel* label : page()->findChildren<QLabel*>())
            if (label->property(property).isValid())
                shown << label->property(property).toString() + QLatin1Char('=') + label->text();
        return shown;
    }
    // Collects `amount` at the desk through the record-payment form opened from the ledger list.
    void collectThroughTheForm(const QString& amount) {
        // Pushed on top and not replaced with go(), so the ledger list stays beneath the form and
        // is there to come back to after a save.
        router()->push(QStringLiteral("/dashboard/financials/collection/l-st-1"));
        drainEvents();
        auto* form = qobject_cast<FeeCollectionScreen*>(page());
        // A failed assertion leaves this helper but not the test that called it, so the caller
        // runs on with the failure recorded.
        ASSERT_TRUE(form);
        form->amountField()->setText(amount);
        form->saveButton()->click();
        drainEvents();
    }
    // Goes to the payment service directly, without a form. The request only has to be accepted;
    // nothing here completes the payment, so it stays pending.
    void startOnlinePayment(Money amount) {
        PaymentInitRequest request;
        request.schoolId = totalsSchool;
        request.studentId = QStringLiteral("st-1");
        request.ledgerId = QStringLiteral("l-st-1");
        request.amount = amount;
        const QFuture<FailureOr<PaymentInitResult>> started =
            container().read(paymentServiceProvider)->initiateOnlinePayment(request);
        drainEvents();
        const auto outcome = futureOutcome(started);
        // Two checks in one: the future must have finished by now, and its outcome must be a
        // success and not a failure.
        ASSERT_TRUE(outcome && *outcome);
    }

private:
    // Being a member of the derived class, the window is destroyed before the container
    // underneath, so no page outlives the providers it reads.
    std::unique_ptr<RouterPageStack> window_;
};

class FeePaymentTotalsTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip raised inside a helper returns only from that helper, so SetUp has to stop here
        // itself before it builds an environment on a backend that cannot start.
        if (IsSkipped()) return;
        env_.emplace(GetParam());
    }

    // Optional because the backend is known only in SetUp; it stays empty when the test is
    // skipped.
    std::optional<FeePaymentTotalsEnvironment> env_;
};

TEST_P(FeePaymentTotalsTest, ADeskCollectionShowsAtOnceAndBothHomesAgreeOnIt) {
    FeePaymentTotalsEnvironment& env = *env_;
    env.router()->go(QStringLiteral("/dashboard/financials/ledgers"));
    drainEvents();
    EXPECT_EQ(env.ledgerRows(),
              QStringList{QStringLiteral("Total: \u20B950,000.00 | Paid: \u20B90.00 | Pending: \u20B950,000.00")});

    env.collectThroughTheForm(QStringLiteral("50000"));
    // Back on the ledger list, which shows the payment without being opened again.
    EXPECT_EQ(env.router()->current().state.matchedLocation, QStringLiteral("/dashboard/financials/ledgers"));
    // The whole 50,000 has moved from pending to paid: 50,000 − 50,000 leaves 0.
    EXPECT_EQ(env.ledgerRows(),
              QStringList{QStringLiteral("Total: \u20B950,000.00 | Paid: \u20B950,000.00 | Pending: \u20B90.00")});

    // An online payment started for the same ledger is pending, not collected.
    env.startOnlinePayment(rupees(1200));

    const auto fees = env.container().read(feeDashboardMetricsProvider(QString()));
    ASSERT_TRUE(fees.hasValue()) << (fees.hasError() ? fees.failure().message.toStdString() : "loading");
    const auto online = env.container().read(paymentDashboardAnalyticsProvider(totalsSchool));
    const auto desk = env.container().read(paymentDeskCollectedProvider(totalsSchool));
    // Both values must have loaded before they are added below; the message can name a failure of
    // the desk total only.
    ASSERT_TRUE(online.hasValue() && desk.hasValue())
        << (desk.hasError() ? desk.failure().message.toStdString() : "loading or online failed");
    // The payments side keeps online successes and desk collections apart, so the sum is made
    // here. The pending ₹1,200 adds nothing, which leaves 0 + 50,000.
    const Money paymentsCollected = online.value().successTotal + desk.value();
    EXPECT_EQ(paymentsCollected, rupees(50000));
    // The fee metrics hold rupees as floating-point numbers. Turning them into Money first
    // compares exact amounts and not doubles.
    EXPECT_EQ(Money::fromRupees(fees.value()["totalCollected"].get<double>()), paymentsCollected);
    // The month's figure equals the total because the single collection was made in the current
    // month of the test's clock.
    EXPECT_EQ(Money::fromRupees(fees.value()["monthlyCollection"].get<double>()), paymentsCollected);

    env.router()->go(QStringLiteral("/dashboard/financials"));
    drainEvents();
    EXPECT_TRUE(env.figures("feeFigure").contains(QStringLiteral("Monthly Collection=\u20B950,000.00")))
        << env.figures("feeFigure").join(u',').toStdString();
    env.router()->go(QStringLiteral("/dashboard/payments"));
    drainEvents();
    // This page shortens its amounts: 50,000 becomes 50K and 1,200 becomes 1.2K. Transactions
    // reads 1 although the recent list below has two rows.
    EXPECT_EQ(env.figures("paymentFigure"),
              (QStringList{QStringLiteral("Collected=\u20B950K"), QStringLiteral("Pending=\u20B91.2K"),
                           QStringLiteral("Refunded=\u20B90"), QStringLiteral("Transactions=1")}));
    QStringList recent;
    for (ListTile* row : env.page()->findChildren<ListTile*>(QStringLiteral("paymentRecentRow")))
        recent << row->title();
    // The payment made last comes first, and the desk collection stands in the same list as the
    // online one.
    EXPECT_EQ(recent, (QStringList{QStringLiteral("\u20B91,200.00 \u00B7 Razorpay"),
                                   QStringLiteral("\u20B950,000.00 \u00B7 Cash")}));
}

TEST_P(FeePaymentTotalsTest, TheFormRefusesMoreThanThePendingAndStoresNothing) {
    FeePaymentTotalsEnvironment& env = *env_;
    env.router()->go(QStringLiteral("/dashboard/financials/ledgers"));
    drainEvents();
    // A part payment the form accepts: 50,000 − 20,500 leaves 29,500 pending.
    env.collectThroughTheForm(QStringLiteral("20500"));
    // The same 50,000 would have been right at the start but now exceeds the 29,500 left, so the
    // form has to check against the current pending amount and not the ledger's total.
    env.collectThroughTheForm(QStringLiteral("50000"));
    // A refused save keeps the form open, so it is still the current page and can show its error.
    auto* form = qobject_cast<FeeCollectionScreen*>(env.page());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->amountField()->errorText(), QStringLiteral("The amount exceeds the pending \u20B929,500.00"));
    const auto payments = env.service().collection(collections::feePayments).get();
    ASSERT_TRUE(payments);
    // The one stored payment is the accepted 20,500; the refused one must leave no document
    // behind.
    EXPECT_EQ(payments->size(), 1);
    const auto ledger = env.service().collection(collections::feeLedgers).doc(QStringLiteral("l-st-1")).get();
    ASSERT_TRUE(ledger);
    // Read from the stored ledger and not from the page, to show that the refusal left the pending
    // amount at 29,500 there as well.
    EXPECT_EQ(ledger->get(QStringLiteral("pendingAmount")).toNumber(), 29500.0);
}

// Both tests run against every backend, so the totals and the refusal have to come out the same on
// each one that can start.
INSTANTIATE_TEST_SUITE_P(Backends, FeePaymentTotalsTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
