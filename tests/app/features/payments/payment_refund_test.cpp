/*
 * Tests refunds through PaymentService on the memory, SQLite and PostgreSQL backends, with the
 * application's access rules in force. A test stores a payment past the rules, asks for a refund
 * as an accountant and compares the stored document with what it was or should become. The service
 * and the test share one wrapped backend, whose hook can run a second refund just before the first
 * one commits. That shows that the amount still to be refunded is checked against the document as
 * it stands when written, not as it was first read.
 */
#include "app/features/payments/data/payment_service.h"

#include "app/core/async/future_outcome.h"
#include "app/core/session/user_role.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/clock.h"
#include "app/features/payments/data/payment_collections.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/event_loop.h"
#include "support/money_testing.h"
#include "support/second_desk_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString refundSchool = QStringLiteral("school-a");

// One refund asked of a payment of ₹1,500 as it stands.
struct RefundCase {
    const char* name;
    PaymentTxnStatus status;
    std::optional<Money> refundedBefore;
    Money refund;
    // None: refunded, the stored refund amount (rupees) then being `refundedAfter`.
    std::optional<QString> refusal;
    // The total given back, earlier refunds included: 500 before and 1,000 now make 1500.
    double refundedAfter = 0;
};

// The payment service of an accountant of school A, over a backend under the application's access rules
// where a second desk may act just before the first desk's commit.
class PaymentRefundTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        auto inner = GetParam().make(folder.path(), systemCommitTime);
        ASSERT_TRUE(inner);
        desks = std::make_shared<testing::SecondDeskBackend>(inner);
        // The rules are built on the inner backend but set on the wrapper, because the wrapper is
        // what the service talks to.
        desks->setAccessRules(tenantAccessRulesFor(inner, tenantAccessRuleTable()));
        // The last source, for ids, is left empty: these tests only refund and create no order.
        service = std::make_shared<PaymentService>(PaymentService::Sources{
            DocumentDatabase(desks, CallerIdentity{accountant->uid, userRoleString(accountant->role), refundSchool}),
            RegisterAccessSources{[this] { return accountant; }, [] { return std::optional<QString>(refundSchool); }},
            &clock,
            {}});
    }

    // Stores the payment directly, so a case can start from any status and any earlier refund
    // without going through the steps that lead there.
    QString putPayment(PaymentTxnStatus status, std::optional<Money> refundedBefore,
                       PaymentProviderType provider = PaymentProviderType::cash) {
        PaymentTransaction t;
        t.schoolId = refundSchool;
        t.studentId = QStringLiteral("STU-1");
        t.amount = rupees(1500);
        t.provider = provider;
        t.status = status;
        t.createdAt = clock.now();
        t.refundAmount = refundedBefore;
        const DocumentReference document = stored().doc();
        EXPECT_TRUE(document.set(paymentTransactionToDocument(t)));
        return document.id();
    }
    // Folds two kinds of failure into one: the future itself failing, and the refusal the service
    // puts in its result. Events must run before the future is read, as the answer may arrive
    // through them.
    FailureOr<void> refund(const QString& id, Money amount) {
        const QFuture<FailureOr<void>> future = service->refund(id, amount);
        testing::drainEvents();
        EXPECT_TRUE(future.isFinished());
        const FailureOr<FailureOr<void>> outcome = futureOutcome(future);
        if (!outcome) return outcome.failure();
        return *outcome;
    }
    // Uses the service identity, so storing and inspecting do not depend on what the accountant is
    // allowed to do.
    CollectionReference stored() const {
        return DocumentDatabase(desks, serviceCallerIdentity()).collection(collections::paymentTransactions);
    }
    DocumentMap storedData(const QString& id) const { return stored().doc(id).get()->data(); }

    // Declared first and so destroyed last, after the service and the backend that may keep files
    // in it.
    testing::TemporaryFolder folder;
    std::shared_ptr<testing::SecondDeskBackend> desks;
    ManualClock clock{QDateTime(QDate(2026, 12, 13), QTime(14, 5), Qt::LocalTime)};
    std::optional<AppUser> accountant =
        AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = refundSchool};
    std::shared_ptr<PaymentService> service;
};

TEST_P(PaymentRefundTest, RefundsOnlyWhatASuccessfulPaymentHasNotGivenBackYet) {
    using S = PaymentTxnStatus;
    const QString fullRefund = QStringLiteral("This payment is already refunded in full");
    const QString notSuccessful = QStringLiteral("Only a successful payment can be refunded");
    // What is left is the amount less earlier refunds: 1,500 - 500 = 1,000, so 1,000 passes and
    // 1,000.01, one paisa more, is refused. A partly refunded payment already has the status
    // refunded, so the status alone does not settle the matter. With that status but no stored
    // refund amount, the payment counts as refunded in full and even one rupee is refused.
    const std::vector<RefundCase> cases{
        {"pending", S::pending, std::nullopt, rupees(1500), notSuccessful},
        {"failed", S::failed, std::nullopt, rupees(1500), notSuccessful},
        {"created", S::created, std::nullopt, rupees(100), notSuccessful},
        {"refunded in full", S::refunded, rupees(1500), rupees(1), fullRefund},
        {"refunded without an amount", S::refunded, std::nullopt, rupees(1), fullRefund},
        {"partly refunded, the rest", S::refunded, rupees(500), rupees(1000), std::nullopt, 1500},
        {"partly refunded, over the rest", S::refunded, rupees(500), rupees(1000.01),
         QStringLiteral("The refund exceeds the ₹1,000.00 not yet refunded")},
        {"over the amount", S::success, std::nullopt, rupees(99999),
         QStringLiteral("The refund exceeds the ₹1,500.00 not yet refunded")},
        {"nothing", S::success, std::nullopt, rupees(0), QStringLiteral("Enter a refund amount above zero")},
        {"negative", S::success, std::nullopt, rupees(-5), QStringLiteral("Enter a refund amount above zero")},
        {"part", S::success, std::nullopt, rupees(500.5), std::nullopt, 500.5},
        {"all", S::success, std::nullopt, rupees(1500), std::nullopt, 1500},
    };
    for (const RefundCase& c : cases) {
        const QString id = putPayment(c.status, c.refundedBefore);
        const DocumentMap before = storedData(id);
        const FailureOr<void> refunded = refund(id, c.refund);
        if (c.refusal) {
            ASSERT_FALSE(refunded) << c.name;
            EXPECT_EQ(refunded.failure().message, *c.refusal) << c.name;
            // Compares the whole document, so a refusal may not change any field, not just the
            // status.
            EXPECT_EQ(storedData(id), before) << c.name;
            continue;
        }
        ASSERT_TRUE(refunded) << c.name << ": " << refunded.failure().message.toStdString();
        const DocumentMap after = storedData(id);
        EXPECT_EQ(after.value("status"), DocumentValue("refunded")) << c.name;
        // The stored refund is the running total in rupees, not the size of the latest refund.
        EXPECT_EQ(after.value("refundAmount"), DocumentValue(c.refundedAfter)) << c.name;
    }
}

TEST_P(PaymentRefundTest, AGatewayRefusalIsCheckedAfterTheAmount) {
    // Asking 2,000 of a UPI payment of 1,500 breaks two rules at once, so the message shows which
    // is checked first. With a permitted amount the gateway's own refusal comes through.
    const QString upi = putPayment(PaymentTxnStatus::success, std::nullopt, PaymentProviderType::upi);
    EXPECT_EQ(refund(upi, rupees(2000)).failure().message,
              QStringLiteral("The refund exceeds the ₹1,500.00 not yet refunded"));
    EXPECT_EQ(refund(upi, rupees(1500)).failure().message, QStringLiteral("UPI refunds require bank process"));
    const QString razorpay = putPayment(PaymentTxnStatus::success, std::nullopt, PaymentProviderType::razorpay);
    ASSERT_TRUE(refund(razorpay, rupees(700)));
    EXPECT_EQ(storedData(razorpay).value("refundAmount"), DocumentValue(700.0));
}

TEST_P(PaymentRefundTest, TwoDesksCannotRefundOnePaymentTwice) {
    // Cash has no gateway and Stripe has one, so the race is run both with and without a gateway
    // call in the refund.
    for (PaymentProviderType provider : {PaymentProviderType::cash, PaymentProviderType::stripe}) {
        const QString id = putPayment(PaymentTxnStatus::success, std::nullopt, provider);
        std::optional<FailureOr<void>> secondDesk;
        // The other desk refunds ₹1,000 after this desk has checked the payment, before it writes.
        desks->secondDesk = [&] { secondDesk = refund(id, rupees(1000)); };
        const FailureOr<void> firstDesk = refund(id, rupees(1000));
        // The second refund must have run and succeeded; otherwise the refusal of the first would
        // prove nothing about the race.
        ASSERT_TRUE(secondDesk && *secondDesk);
        ASSERT_FALSE(firstDesk);
        // The 500 in the message is 1,500 less the other desk's 1,000, so the first desk must have
        // seen that refund before it was refused.
        EXPECT_EQ(firstDesk.failure().message, QStringLiteral("The refund exceeds the ₹500.00 not yet refunded"));
        // Still 1000: the first desk neither added its amount nor overwrote the other's.
        EXPECT_EQ(storedData(id).value("refundAmount"), DocumentValue(1000.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PaymentRefundTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
