#pragma once

#include "app/features/payments/domain/payment_gateway.h"
#include "app/core/utils/enum_names.h"
#include "app/core/utils/money.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The settings document of the platform, used where no school is named.
inline const QString paymentGlobalConfigId = QStringLiteral("global");

// Where a payment stands. Stored by its name; the service sets only pending, success and refunded, the
// others are read, counted and shown when a document carries them.
enum class PaymentTxnStatus { created, pending, processing, success, failed, refunded, partial, overdue, cancelled };

extern const EnumNames<PaymentTxnStatus> paymentTxnStatusNames;

// What the screens show for the status ("Success", "Refunded").
QString paymentTxnStatusLabel(PaymentTxnStatus status);

// Whether a payment may still be completed: created, pending or processing.
bool paymentTxnIsOpen(PaymentTxnStatus status);

// One payment of `payment_transactions`; `id` is the document id.
struct PaymentTransaction {
    QString id;
    QString schoolId;
    QString studentId;
    std::optional<QString> ledgerId;
    Money amount;
    QString currency = QStringLiteral("INR");
    PaymentProviderType provider = PaymentProviderType::other;
    PaymentTxnStatus status = PaymentTxnStatus::pending;
    QDateTime createdAt;
    std::optional<QString> providerOrderId;
    std::optional<QString> providerPaymentId;
    std::optional<QString> receiptNumber;
    bool isPartial = false;
    bool isOffline = false;
    // What the payment has given back so far, in all.
    std::optional<Money> refundAmount;
    std::optional<QString> notes;
    DocumentMap metadata;

    bool operator==(const PaymentTransaction&) const = default;
};

// The stored form, amounts as numbers of rupees; optional fields are written only when present.
DocumentMap paymentTransactionToDocument(const PaymentTransaction& transaction);
// Reads every key tolerantly: unknown status is pending, unknown or missing provider is other, and a
// `createdAt` that holds no timestamp reads as `readAt`. An amount rounds to the nearest paisa, so one
// stored as 0.30000000000000004 reads as 0.30.
PaymentTransaction paymentTransactionFromDocument(const QString& id, const DocumentMap& data, const QDateTime& readAt);

// The gateway settings of one school or of the platform. The key fields hold the sample texts the
// settings screen shows until a school enters its own public keys; the secrets themselves stay in the
// server-side store the references name.
struct PaymentGatewayConfig {
    bool razorpayEnabled = false;
    bool stripeEnabled = false;
    bool upiEnabled = false;
    QString razorpayKeyIdPlaceholder = QStringLiteral("YOUR_RAZORPAY_KEY_ID");
    QString stripePublishableKeyPlaceholder = QStringLiteral("YOUR_STRIPE_PUBLISHABLE_KEY");
    QString upiVpaPlaceholder = QStringLiteral("school@upi");
    QString currency = QStringLiteral("INR");
    QString webhookSecretRef = QStringLiteral("secrets/payment_webhook");

    bool operator==(const PaymentGatewayConfig&) const = default;
};

// The names of the server-side secret entries; never secrets themselves.
inline const QString razorpayKeySecretRef = QStringLiteral("secrets/razorpay_key_secret");
inline const QString stripeSecretRef = QStringLiteral("secrets/stripe_secret_key");

// The stored form, in its key order, with the two fixed secret references.
DocumentMap paymentGatewayConfigToDocument(const PaymentGatewayConfig& config);
// Each field falls back to its default; the references and the saver are not read.
PaymentGatewayConfig paymentGatewayConfigFromDocument(const DocumentMap& data);

// The dashboard's figures over every transaction of a school.
struct PaymentAnalytics {
    Money successTotal;
    Money pendingTotal;
    Money refundedTotal;
    qint64 successCount = 0;
    qint64 failedCount = 0;
    qint64 txnCount = 0;

    bool operator==(const PaymentAnalytics&) const = default;
};

// Adds one transaction to the figures (not the count of transactions).
void addToPaymentAnalytics(PaymentAnalytics& figures, const PaymentTransaction& transaction);

} // namespace morvik
