/*
 * Puts the payment pages in a real window for widget tests, with a signed-in user, a settable
 * clock and a router over the payment routes. A test normally stores payments with putPayment,
 * calls open to build the window and go to a location, and then takes the page through screen. The
 * window exists only after open, so page and screen must not be called earlier, while payments may
 * be stored before or after. The pages act as the signed-in user; the storing and inspecting
 * helpers act as the service.
 */
#pragma once

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/payments/domain/payment_records.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/payments/presentation/payment_routes.h"

#include "support/event_loop.h"
#include "support/money_testing.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "app/features/payments/data/payment_collections.h"

#include <QtWidgets/QLabel>

#include <memory>
#include <optional>

namespace morvik::testing {

// Pass std::nullopt for an accountant without a school. The default, A, is also the default school
// of putPayment.
inline AppUser paymentAccountant(std::optional<QString> school = QStringLiteral("A")) {
    return AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = std::move(school)};
}

// The payment pages under their routes for `user`, over in-memory documents under the application's
// access rules (arranged and inspected past them), with a clock standing at Dec 13, 2026 14:05, in a
// window of 1000 x 800.
class PaymentScreenEnvironment : public RuledSignedInContainer {
public:
    explicit PaymentScreenEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        // Runs in the constructor's body, when paymentClock has already been made, so its address
        // can be handed to the container.
        start({clockProvider.overrideWithValue(&paymentClock), appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/payments",
                        .page = paymentDashboardPage(container),
                        .children = {{.pattern = "collect", .page = paymentCollectPage(container)},
                                     {.pattern = "history", .page = paymentHistoryPage(container)},
                                     {.pattern = "settings", .page = paymentGatewaySettingsPage(container)}}}};
                   // The router gets an empty redirect and starts at the payments dashboard until
                   // open or go leads elsewhere.
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                      QStringLiteral("/dashboard/payments"));
               })});
    }

    // The window gets its size and is shown before the navigation, so the page opens at a known
    // size. A second call replaces the window.
    void open(const QString& location) {
        window_ = std::make_unique<RouterPageStack>(container().read(appRouterProvider));
        window_->resize(1000, 800);
        window_->show();
        go(location);
    }
    // Drains the events so that the new page is in place when the call returns.
    void go(const QString& to) {
        router().go(to);
        drainEvents();
    }
    AppRouter& router() { return *container().read(appRouterProvider); }
    QString location() { return router().current().state.uri.toString(); }
    QWidget* page() { return window_->currentPage(); }
    // Gives null when the current page is of another class, so a test should assert the result
    // before using it.
    template <class Screen> Screen* screen() { return qobject_cast<Screen*>(page()); }
    QString snackText() { return window_ ? shownSnackMessage(*window_) : QString(); }

    // Stores a transaction as the service would, created `minutesAgo` before the clock's time.
    QString putPayment(PaymentTxnStatus status, PaymentProviderType provider, Money amount, const QString& student,
                       const QString& school = QStringLiteral("A"), int minutesAgo = 0) {
        PaymentTransaction t;
        t.schoolId = school;
        t.studentId = student;
        t.amount = amount;
        t.provider = provider;
        t.status = status;
        // A negative minutesAgo gives a time ahead of the clock.
        t.createdAt = paymentClock.now().addSecs(-60 * minutesAgo);
        // Receipt and order number both come from the age: 3 gives RCP-1003 and order_mock_3.
        // Payments of the same age therefore share them, and a test that searches by number needs
        // different ages.
        t.receiptNumber = QStringLiteral("RCP-%1").arg(1000 + minutesAgo);
        t.providerOrderId = QStringLiteral("order_mock_%1").arg(minutesAgo);
        const DocumentReference document = service().collection(collections::paymentTransactions).doc();
        EXPECT_TRUE(document.set(paymentTransactionToDocument(t)));
        return document.id();
    }
    QString storedStatus(const QString& id) {
        return service().collection(collections::paymentTransactions).doc(id).get()->get("status").toText();
    }
    // Counts the payments of every school, not just the user's.
    qsizetype storedPayments() { return service().collection(collections::paymentTransactions).get()->size(); }

    ManualClock paymentClock{QDateTime(QDate(2026, 12, 13), QTime(14, 5), Qt::LocalTime)};

private:
    // Declared last and so destroyed first, while the clock and the container its pages use still
    // exist.
    std::unique_ptr<RouterPageStack> window_;
};

} // namespace morvik::testing
