/*
 * Stands in for the payment gateways without any network call: an order or a refund is answered at
 * once, in a future that is already finished. Creating an order first refuses an amount that is
 * not above zero, then makes a reference from a random id and builds the payload a checkout of
 * that provider would take. The provider names and labels and the amount rule sit here too, and
 * the amount rule is shared with the payment service. Nothing is remembered between calls, so
 * whether a refund is allowed has to be settled by the caller.
 */
#include "app/features/payments/domain/payment_gateway.h"

#include "app/core/utils/money_text.h"
#include "app/core/utils/money_input.h"
#include "app/core/utils/uuid.h"

namespace morvik {

const EnumNames<PaymentProviderType> paymentProviderTypeNames{
    {PaymentProviderType::razorpay, "razorpay"}, {PaymentProviderType::stripe, "stripe"},
    {PaymentProviderType::upi, "upi"},           {PaymentProviderType::cash, "cash"},
    {PaymentProviderType::cheque, "cheque"},     {PaymentProviderType::other, "other"},
};

QString paymentProviderLabel(PaymentProviderType type) {
    // Without a default case, a compiler that warns about unhandled enumerators can point to a
    // provider added later.
    switch (type) {
    case PaymentProviderType::razorpay:
        return QStringLiteral("Razorpay");
    case PaymentProviderType::stripe:
        return QStringLiteral("Stripe");
    case PaymentProviderType::upi:
        return QStringLiteral("UPI");
    case PaymentProviderType::cash:
        return QStringLiteral("Cash");
    case PaymentProviderType::cheque:
        return QStringLiteral("Cheque");
    case PaymentProviderType::other:
        return QStringLiteral("Other");
    }
    // Reached only by a value that none of the cases names; it gives a null text.
    return {};
}

bool paymentProviderHasGateway(PaymentProviderType type) {
    // These are the three types PaymentService builds a provider for, so the two places have to
    // change together.
    return type == PaymentProviderType::razorpay || type == PaymentProviderType::stripe ||
           type == PaymentProviderType::upi;
}

// Gives the bare text because it is used in two ways: PaymentService wraps it in a failure, and
// the providers put it into an answer's error. Zero and negative amounts are refused, and no upper
// limit is set.
std::optional<QString> paymentAmountProblem(Money amount) {
    if (!amount.isPositive()) return moneyInputMessage;
    return std::nullopt;
}

namespace {

// An order of no paise (or fewer), which no gateway takes.
std::optional<PaymentInitResult> refusedEmptyOrder(const PaymentInitRequest& request) {
    // PaymentService has already checked this for its own starts; the check here covers a provider
    // called directly.
    std::optional<QString> problem = paymentAmountProblem(request.amount);
    if (!problem) return std::nullopt;
    PaymentInitResult result;
    result.ok = false;
    result.error = std::move(problem);
    result.simulated = true;
    return result;
}

// The first eight characters of a new random id (eight lower-case hexadecimal digits).
QString paymentShortId(const PaymentIdSource& ids) {
    // An id source that was never set falls back to newUuidV4. Eight characters end just before
    // the first hyphen of a UUID text.
    return (ids ? ids() : newUuidV4()).left(8);
}

QFuture<PaymentInitResult> paymentReady(PaymentInitResult result) {
    // A plain then on a finished future runs at once in the caller's thread, so with these
    // providers PaymentService has stored its result before it returns.
    return QtFuture::makeReadyFuture(std::move(result));
}

PaymentInitResult simulatedAnswer(const QString& reference, Json payload) {
    PaymentInitResult result;
    result.ok = true;
    result.reference = reference;
    result.payload = std::move(payload);
    result.simulated = true;
    return result;
}

// Carries no reference or payload, as storeRefund looks only at ok and error.
PaymentInitResult simulatedRefundAccepted() {
    PaymentInitResult result;
    result.ok = true;
    result.simulated = true;
    return result;
}

} // namespace

MockRazorpayProvider::MockRazorpayProvider(PaymentIdSource ids) : ids_(std::move(ids)) {}

QFuture<PaymentInitResult> MockRazorpayProvider::createOrder(const PaymentInitRequest& request) const {
    if (auto refused = refusedEmptyOrder(request)) return paymentReady(std::move(*refused));
    const QString orderId = QStringLiteral("order_mock_") + paymentShortId(ids_);
    Json payload = Json::object();
    payload["key"] = "YOUR_RAZORPAY_KEY_ID";
    // In paise: 1,500.50 rupees go out as 150050.
    payload["amount"] = request.amount.paise();
    payload["currency"] = toStd(request.currency);
    payload["order_id"] = toStd(orderId);
    payload["name"] = "Morvik School ERP";
    payload["description"] = toStd(request.description);
    return paymentReady(simulatedAnswer(orderId, std::move(payload)));
}

QFuture<PaymentInitResult> MockRazorpayProvider::refund(const PaymentRefundRequest&) const {
    return paymentReady(simulatedRefundAccepted());
}

MockStripeProvider::MockStripeProvider(PaymentIdSource ids) : ids_(std::move(ids)) {}

QFuture<PaymentInitResult> MockStripeProvider::createOrder(const PaymentInitRequest& request) const {
    if (auto refused = refusedEmptyOrder(request)) return paymentReady(std::move(*refused));
    const QString intentId = QStringLiteral("pi_mock_") + paymentShortId(ids_);
    Json payload = Json::object();
    payload["publishableKey"] = "YOUR_STRIPE_PUBLISHABLE_KEY";
    // Derived from the reference: pi_mock_3f2a9c1b gives pi_mock_3f2a9c1b_secret_mock.
    payload["paymentIntentClientSecret"] = toStd(intentId + QStringLiteral("_secret_mock"));
    payload["amount"] = request.amount.paise();
    // Payment intents are always made in rupees, whatever the request names.
    payload["currency"] = "inr";
    return paymentReady(simulatedAnswer(intentId, std::move(payload)));
}

QFuture<PaymentInitResult> MockStripeProvider::refund(const PaymentRefundRequest&) const {
    return paymentReady(simulatedRefundAccepted());
}

MockUpiProvider::MockUpiProvider(PaymentIdSource ids) : ids_(std::move(ids)) {}

QFuture<PaymentInitResult> MockUpiProvider::createOrder(const PaymentInitRequest& request) const {
    if (auto refused = refusedEmptyOrder(request)) return paymentReady(std::move(*refused));
    const QString reference = QStringLiteral("UPI") + paymentShortId(ids_).toUpper();
    // The link's tr, the payload's transactionRef and the answer's reference are one text, such as
    // UPI3F2A9C1B, so a payment can be matched to its stored transaction.
    const QString deepLink = QStringLiteral("upi://pay?pa=school@upi&pn=School&am=") +
                             rupeesNumberText(request.amount) + QStringLiteral("&cu=") + request.currency +
                             QStringLiteral("&tr=") + reference;
    Json payload = Json::object();
    payload["vpa"] = "school@upi";
    // In rupees, unlike the other two providers, which send paise.
    payload["amount"] = request.amount.rupees();
    payload["currency"] = toStd(request.currency);
    payload["transactionRef"] = toStd(reference);
    payload["payeeName"] = "School Fees";
    payload["upiDeepLink"] = toStd(deepLink);
    return paymentReady(simulatedAnswer(reference, std::move(payload)));
}

QFuture<PaymentInitResult> MockUpiProvider::refund(const PaymentRefundRequest&) const {
    PaymentInitResult result;
    // The one refund here that is refused: PaymentService passes this text on as the failure and
    // leaves the payment as it was.
    result.ok = false;
    result.error = QStringLiteral("UPI refunds require bank process");
    result.simulated = false;
    return paymentReady(std::move(result));
}

} // namespace morvik
