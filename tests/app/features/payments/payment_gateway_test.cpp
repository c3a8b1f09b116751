/*
 * Calls the mock Razorpay, Stripe and UPI gateways directly, with no service or database in
 * between. A request goes into createOrder or refund, and the answer is read from a future that
 * must already be finished. Tests that compare a whole payload give the gateway a constant id
 * source, so its references can be written out in advance; the others use the default source and
 * check patterns, amounts or refusals. The last test covers the table of payment methods, where
 * some have no gateway at all.
 */
#include "app/features/payments/domain/payment_gateway.h"

#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <memory>

namespace morvik {
namespace {

// No event loop runs here, so the gateway has to return a future that is already complete. An
// unfinished one is recorded as a failure, but result() then still blocks until a result arrives.
PaymentInitResult paymentGatewayAnswer(const QFuture<PaymentInitResult>& future) {
    EXPECT_TRUE(future.isFinished());
    return future.result();
}

// The provider field keeps its default, because each test picks the gateway by calling it
// directly.
PaymentInitRequest paymentGatewayRequest(Money amount, const QString& currency = QStringLiteral("INR")) {
    PaymentInitRequest request;
    request.schoolId = QStringLiteral("school-a");
    request.studentId = QStringLiteral("STU-1");
    request.amount = amount;
    request.currency = currency;
    request.description = QStringLiteral("Fee payment");
    return request;
}

// References use the first eight hex digits of the id: 1a2b3c4d becomes order_mock_1a2b3c4d,
// pi_mock_1a2b3c4d and, in capitals, UPI1A2B3C4D.
const PaymentIdSource paymentGatewayFixedId = [] { return QStringLiteral("1a2b3c4d-0000-4000-8000-000000000000"); };

TEST(PaymentGatewayTest, RazorpayMakesAnOrderWithItsPayloadInOrder) {
    const PaymentInitResult result = paymentGatewayAnswer(
        MockRazorpayProvider(paymentGatewayFixedId).createOrder(paymentGatewayRequest(rupees(1500))));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.simulated);
    EXPECT_EQ(result.reference, QStringLiteral("order_mock_1a2b3c4d"));
    EXPECT_FALSE(result.error.has_value());
    // Comparing the dumped text, not single fields, also pins the order of the keys. The amount is
    // in paise: 1,500 rupees x 100 = 150000.
    EXPECT_EQ(result.payload.dump(), R"({"key":"YOUR_RAZORPAY_KEY_ID","amount":150000,"currency":"INR",)"
                                     R"("order_id":"order_mock_1a2b3c4d","name":"Morvik School ERP",)"
                                     R"("description":"Fee payment"})");
}

TEST(PaymentGatewayTest, StripeMakesAnIntentInRupeesWhateverTheRequestNames) {
    const PaymentInitResult result =
        paymentGatewayAnswer(MockStripeProvider(paymentGatewayFixedId)
                                 .createOrder(paymentGatewayRequest(rupees(1500), QStringLiteral("USD"))));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.simulated);
    EXPECT_EQ(result.reference, QStringLiteral("pi_mock_1a2b3c4d"));
    // The client secret is the reference with a constant ending, so both change together with the
    // id. The currency is expected in lower case here, unlike in the Razorpay payload.
    EXPECT_EQ(result.payload.dump(), R"({"publishableKey":"YOUR_STRIPE_PUBLISHABLE_KEY",)"
                                     R"("paymentIntentClientSecret":"pi_mock_1a2b3c4d_secret_mock",)"
                                     R"("amount":150000,"currency":"inr"})");
}

TEST(PaymentGatewayTest, UpiMakesADeepLinkWithTheAmountInRupees) {
    const PaymentInitResult result = paymentGatewayAnswer(
        MockUpiProvider(paymentGatewayFixedId).createOrder(paymentGatewayRequest(rupees(1500), QStringLiteral("USD"))));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.simulated);
    EXPECT_EQ(result.reference, QStringLiteral("UPI1A2B3C4D"));
    // The amount is a floating-point number of rupees, which the dump writes as 1500.0; a whole
    // number would be written 1500 and fail. The USD of the request does reach this payload and
    // its link, and the reference appears both as transactionRef and as tr.
    EXPECT_EQ(result.payload.dump(),
              R"({"vpa":"school@upi","amount":1500.0,"currency":"USD","transactionRef":"UPI1A2B3C4D",)"
              R"("payeeName":"School Fees",)"
              R"("upiDeepLink":"upi://pay?pa=school@upi&pn=School&am=1500.0&cu=USD&tr=UPI1A2B3C4D"})");
}

// An amount in paise and the text it must have in the UPI link. That text drops trailing zeros but
// keeps one decimal: 150050 gives 1500.5, 30 gives 0.3 and 150000 gives 1500.0.
struct PaymentGatewayAmountCase {
    qint64 paise;
    const char* upiAmountText;
};

class PaymentGatewayAmountTest : public ::testing::TestWithParam<PaymentGatewayAmountCase> {};

TEST_P(PaymentGatewayAmountTest, CardGatewaysTakeThePaiseAndUpiTheRupees) {
    const PaymentGatewayAmountCase c = GetParam();
    const PaymentInitRequest request = paymentGatewayRequest(Money::fromPaise(c.paise));
    EXPECT_EQ(paymentGatewayAnswer(MockRazorpayProvider().createOrder(request)).payload["amount"].get<qint64>(),
              c.paise);
    EXPECT_EQ(paymentGatewayAnswer(MockStripeProvider().createOrder(request)).payload["amount"].get<qint64>(), c.paise);
    const PaymentInitResult upi = paymentGatewayAnswer(MockUpiProvider().createOrder(request));
    // Turned back into Money before the comparison, because a double cannot hold a value such as
    // 0.3 exactly while paise are whole numbers.
    EXPECT_EQ(Money::fromRupees(upi.payload["amount"].get<double>()), request.amount);
    // The &am= before and the & after make the match cover the whole value; without them 1500.5
    // would also be found inside 1500.50.
    EXPECT_TRUE(fromStd(upi.payload["upiDeepLink"].get<std::string>())
                    .contains(QStringLiteral("&am=%1&").arg(QLatin1String(c.upiAmountText))));
}

// Covers whole rupees, a single decimal, one paisa, a value with no exact double and, with
// 9999999999 paise, an amount too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(Amounts, PaymentGatewayAmountTest,
                         ::testing::Values(PaymentGatewayAmountCase{150000, "1500.0"},
                                           PaymentGatewayAmountCase{150050, "1500.5"},
                                           PaymentGatewayAmountCase{1, "0.01"}, PaymentGatewayAmountCase{30, "0.3"},
                                           PaymentGatewayAmountCase{9999999999, "99999999.99"}));

// An order of no paise is refused by every gateway, with the message of an amount field.
TEST(PaymentGatewayEmptyOrderTest, EveryGatewayRefusesAnOrderOfNoPaise) {
    const MockRazorpayProvider razorpay;
    const MockStripeProvider stripe;
    const MockUpiProvider upi;
    for (const qint64 paise : {0, -1, -500}) {
        // The list type is spelled out because the addresses have three different pointer types,
        // from which the compiler could not deduce a common one.
        for (const PaymentGatewayProvider* gateway :
             std::initializer_list<const PaymentGatewayProvider*>{&razorpay, &stripe, &upi}) {
            const PaymentInitResult answer =
                paymentGatewayAnswer(gateway->createOrder(paymentGatewayRequest(Money::fromPaise(paise))));
            EXPECT_FALSE(answer.ok) << paise;
            EXPECT_EQ(answer.error,
                      std::optional<QString>(QStringLiteral("Enter an amount in rupees with at most two decimals")));
            // A refused order must not leave a reference that a caller could store as if an order
            // existed.
            EXPECT_EQ(answer.reference, std::nullopt);
        }
    }
}

struct PaymentGatewayReferenceCase {
    const char* name;
    // A shared pointer lets one copyable parameter type hold gateways of different classes behind
    // their common interface.
    std::shared_ptr<PaymentGatewayProvider> provider;
    const char* pattern;
};

class PaymentGatewayReferenceTest : public ::testing::TestWithParam<PaymentGatewayReferenceCase> {};

TEST_P(PaymentGatewayReferenceTest, EveryOrderHasAFreshReferenceOfItsPattern) {
    const PaymentGatewayReferenceCase& c = GetParam();
    const QRegularExpression pattern(QLatin1String(c.pattern));
    const PaymentInitResult first = paymentGatewayAnswer(c.provider->createOrder(paymentGatewayRequest(rupees(10))));
    const PaymentInitResult second = paymentGatewayAnswer(c.provider->createOrder(paymentGatewayRequest(rupees(10))));
    // Stops the test if a reference is missing, since the lines below dereference both.
    ASSERT_TRUE(first.reference && second.reference);
    EXPECT_TRUE(pattern.match(*first.reference).hasMatch()) << first.reference->toStdString();
    EXPECT_TRUE(pattern.match(*second.reference).hasMatch()) << second.reference->toStdString();
    // The requests are equal and go to the same gateway object, so the difference can come only
    // from the ids it draws.
    EXPECT_NE(*first.reference, *second.reference);
}

// The anchors ^ and $ reject anything before or after the eight digits. UPI references take
// capital hex digits, the card gateways small ones.
INSTANTIATE_TEST_SUITE_P(
    Providers, PaymentGatewayReferenceTest,
    ::testing::Values(
        PaymentGatewayReferenceCase{"razorpay", std::make_shared<MockRazorpayProvider>(), "^order_mock_[0-9a-f]{8}$"},
        PaymentGatewayReferenceCase{"stripe", std::make_shared<MockStripeProvider>(), "^pi_mock_[0-9a-f]{8}$"},
        PaymentGatewayReferenceCase{"upi", std::make_shared<MockUpiProvider>(), "^UPI[0-9A-F]{8}$"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaymentGatewayTest, CardGatewaysAcceptRefundsAndUpiRefusesThem) {
    // The same request, with a Razorpay-style reference, also goes to Stripe and UPI, so the
    // outcome depends on the gateway and not on the form of the reference.
    const PaymentRefundRequest request{QStringLiteral("t1"), QStringLiteral("order_mock_1a2b3c4d"), rupees(500)};
    for (const PaymentInitResult& accepted : {paymentGatewayAnswer(MockRazorpayProvider().refund(request)),
                                              paymentGatewayAnswer(MockStripeProvider().refund(request))}) {
        EXPECT_TRUE(accepted.ok);
        EXPECT_TRUE(accepted.simulated);
        EXPECT_FALSE(accepted.reference.has_value());
        EXPECT_TRUE(accepted.payload.empty());
        EXPECT_FALSE(accepted.error.has_value());
    }
    const PaymentInitResult refused = paymentGatewayAnswer(MockUpiProvider().refund(request));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.simulated);
    EXPECT_EQ(refused.error, QStringLiteral("UPI refunds require bank process"));
    EXPECT_TRUE(refused.payload.empty());
}

TEST(PaymentGatewayTest, MethodsKeepTheirStoredNamesLabelsAndGateways) {
    struct Row {
        PaymentProviderType type;
        const char* name;
        const char* label;
        bool gateway;
    };
    // Names are checked in both directions, type to name and name to type, since a method is
    // stored by its name and has to be read back to the same value.
    for (const Row& row :
         {Row{PaymentProviderType::razorpay, "razorpay", "Razorpay", true},
          Row{PaymentProviderType::stripe, "stripe", "Stripe", true}, Row{PaymentProviderType::upi, "upi", "UPI", true},
          Row{PaymentProviderType::cash, "cash", "Cash", false},
          Row{PaymentProviderType::cheque, "cheque", "Cheque", false},
          Row{PaymentProviderType::other, "other", "Other", false}}) {
        EXPECT_EQ(paymentProviderTypeNames.name(row.type), QLatin1String(row.name));
        EXPECT_EQ(paymentProviderTypeNames.find(QString::fromLatin1(row.name)), row.type);
        EXPECT_EQ(paymentProviderLabel(row.type), QLatin1String(row.label));
        EXPECT_EQ(paymentProviderHasGateway(row.type), row.gateway) << row.name;
    }
}

} // namespace
} // namespace morvik
