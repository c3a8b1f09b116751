#pragma once

#include "app/core/utils/enum_names.h"
#include "app/core/utils/json.h"
#include "app/core/utils/money.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// How a payment is made. Stored by its name; the first three go through a gateway.
enum class PaymentProviderType { razorpay, stripe, upi, cash, cheque, other };

// The stored names of the methods, in their order.
extern const EnumNames<PaymentProviderType> paymentProviderTypeNames;

// What every screen shows for the method ("Razorpay", "UPI", "Cash").
QString paymentProviderLabel(PaymentProviderType type);

// Whether the method goes through a gateway (razorpay, stripe, upi).
bool paymentProviderHasGateway(PaymentProviderType type);

// What a caller asks a gateway to start.
struct PaymentInitRequest {
    QString schoolId;
    QString studentId;
    std::optional<QString> ledgerId;
    Money amount;
    PaymentProviderType provider = PaymentProviderType::razorpay;
    bool isPartial = false;
    QString currency = QStringLiteral("INR");
    QString description;
};

// What a gateway answers. `payload` is the client-side checkout data (an object, empty when none).
struct PaymentInitResult {
    bool ok = false;
    std::optional<QString> reference;
    Json payload = Json::object();
    std::optional<QString> error;
    bool simulated = false;
};

// The payment a gateway is asked to refund: the stored transaction's id and gateway reference, and
// the amount to return.
struct PaymentRefundRequest {
    QString transactionId;
    std::optional<QString> gatewayReference;
    Money amount;
};

// One payment gateway. Stateless; a refusal is a result with `ok` false and an error, never a throw.
class PaymentGatewayProvider {
public:
    virtual ~PaymentGatewayProvider() = default;

    virtual QFuture<PaymentInitResult> createOrder(const PaymentInitRequest& request) const = 0;
    virtual QFuture<PaymentInitResult> refund(const PaymentRefundRequest& request) const = 0;
};

// The source of the random ids the simulated gateways take their short ids from.
using PaymentIdSource = std::function<QString()>;

// "Enter an amount in rupees with at most two decimals" unless the amount is above zero; none when it is.
std::optional<QString> paymentAmountProblem(Money amount);

// The simulated gateways refuse an order of no paise; the card gateways take the amount in minor units
// (paise), UPI in rupees. They call no network: each makes the reference and checkout
// payload the real gateway would hand back, from the first eight characters of a new random id, and marks the answer
// simulated. Their payloads carry the fixed sample key texts of a simulated checkout
// ("YOUR_RAZORPAY_KEY_ID"); no real gateway key is held in the client.
class MockRazorpayProvider final : public PaymentGatewayProvider {
public:
    explicit MockRazorpayProvider(PaymentIdSource ids = {});
    QFuture<PaymentInitResult> createOrder(const PaymentInitRequest& request) const override;
    QFuture<PaymentInitResult> refund(const PaymentRefundRequest& request) const override;

private:
    PaymentIdSource ids_;
};

class MockStripeProvider final : public PaymentGatewayProvider {
public:
    explicit MockStripeProvider(PaymentIdSource ids = {});
    QFuture<PaymentInitResult> createOrder(const PaymentInitRequest& request) const override;
    QFuture<PaymentInitResult> refund(const PaymentRefundRequest& request) const override;

private:
    PaymentIdSource ids_;
};

class MockUpiProvider final : public PaymentGatewayProvider {
public:
    explicit MockUpiProvider(PaymentIdSource ids = {});
    QFuture<PaymentInitResult> createOrder(const PaymentInitRequest& request) const override;
    // UPI payments are refunded through the bank, never by the gateway: always refused.
    QFuture<PaymentInitResult> refund(const PaymentRefundRequest& request) const override;

private:
    PaymentIdSource ids_;
};

} // namespace morvik
