/*
 * Converts payments and gateway settings to stored documents and back, gives statuses their stored
 * names and their labels, and sums payments into dashboard figures. The functions keep no state;
 * what ties them together is the name table and the key texts, so a key changed in a writer must
 * change in its reader too. Money leaves as a number of rupees and returns through
 * Money::fromRupees. Statuses are sorted into groups in two places, paymentTxnIsOpen and
 * addToPaymentAnalytics, and these must agree on which payments are still open.
 */
#include "app/features/payments/domain/payment_records.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

// These texts are what documents hold, so renaming one makes payments already stored under the old
// text read back as pending. A new status needs a row here, a label below and a case in
// addToPaymentAnalytics.
const EnumNames<PaymentTxnStatus> paymentTxnStatusNames{
    {PaymentTxnStatus::created, "created"},       {PaymentTxnStatus::pending, "pending"},
    {PaymentTxnStatus::processing, "processing"}, {PaymentTxnStatus::success, "success"},
    {PaymentTxnStatus::failed, "failed"},         {PaymentTxnStatus::refunded, "refunded"},
    {PaymentTxnStatus::partial, "partial"},       {PaymentTxnStatus::overdue, "overdue"},
    {PaymentTxnStatus::cancelled, "cancelled"},
};

// The switch has no default, which lets a compiler warn when a new status is left without a label.
QString paymentTxnStatusLabel(PaymentTxnStatus status) {
    switch (status) {
    case PaymentTxnStatus::created:
        return QStringLiteral("Created");
    case PaymentTxnStatus::pending:
        return QStringLiteral("Pending");
    case PaymentTxnStatus::processing:
        return QStringLiteral("Processing");
    case PaymentTxnStatus::success:
        return QStringLiteral("Success");
    case PaymentTxnStatus::failed:
        return QStringLiteral("Failed");
    case PaymentTxnStatus::refunded:
        return QStringLiteral("Refunded");
    case PaymentTxnStatus::partial:
        return QStringLiteral("Partial");
    case PaymentTxnStatus::overdue:
        return QStringLiteral("Overdue");
    case PaymentTxnStatus::cancelled:
        return QStringLiteral("Cancelled");
    }
    // Reached only by a value outside the enum, such as one made by a cast; the label is then a
    // null string.
    return {};
}

// These are the same three statuses whose amounts go to pendingTotal. A partial payment is not
// open: it counts as collected.
bool paymentTxnIsOpen(PaymentTxnStatus status) {
    return status == PaymentTxnStatus::created || status == PaymentTxnStatus::pending ||
           status == PaymentTxnStatus::processing;
}

// The id is not written, since it is the document's own id and the reader takes it as a separate
// argument. An absent optional leaves its key out, so it comes back as absent and not as an empty
// text.
DocumentMap paymentTransactionToDocument(const PaymentTransaction& transaction) {
    DocumentMap data;
    data.set(QStringLiteral("schoolId"), transaction.schoolId);
    data.set(QStringLiteral("studentId"), transaction.studentId);
    if (transaction.ledgerId) data.set(QStringLiteral("ledgerId"), *transaction.ledgerId);
    data.set(QStringLiteral("amount"), transaction.amount.rupees());
    data.set(QStringLiteral("currency"), transaction.currency);
    data.set(QStringLiteral("provider"), paymentProviderTypeNames.name(transaction.provider));
    data.set(QStringLiteral("status"), paymentTxnStatusNames.name(transaction.status));
    data.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(transaction.createdAt));
    if (transaction.providerOrderId) data.set(QStringLiteral("providerOrderId"), *transaction.providerOrderId);
    if (transaction.providerPaymentId) data.set(QStringLiteral("providerPaymentId"), *transaction.providerPaymentId);
    if (transaction.receiptNumber) data.set(QStringLiteral("receiptNumber"), *transaction.receiptNumber);
    data.set(QStringLiteral("isPartial"), transaction.isPartial);
    data.set(QStringLiteral("isOffline"), transaction.isOffline);
    // Absent and zero differ here: without this key, a refunded payment later counts as returned
    // in full.
    if (transaction.refundAmount) data.set(QStringLiteral("refundAmount"), transaction.refundAmount->rupees());
    if (transaction.notes) data.set(QStringLiteral("notes"), *transaction.notes);
    data.set(QStringLiteral("metadata"), transaction.metadata);
    return data;
}

// The caller passes `readAt`, so the function reads no clock and the same input gives the same
// record.
PaymentTransaction paymentTransactionFromDocument(const QString& id, const DocumentMap& data, const QDateTime& readAt) {
    DocumentFieldReader fields(data);
    PaymentTransaction transaction;
    transaction.id = id;
    transaction.schoolId = fields.text("schoolId");
    transaction.studentId = fields.text("studentId");
    transaction.ledgerId = fields.optionalText("ledgerId");
    transaction.amount = Money::fromRupees(fields.number("amount"));
    transaction.currency = fields.text("currency", QStringLiteral("INR"));
    transaction.provider = paymentProviderTypeNames.valueOr(fields.text("provider"), PaymentProviderType::other);
    // The fallback is lost on rewriting: a stored "settled" reads as pending, and saving that
    // record again writes "pending".
    transaction.status = paymentTxnStatusNames.valueOr(fields.text("status"), PaymentTxnStatus::pending);
    const std::optional<QDateTime> created = fields.optionalTime("createdAt");
    transaction.createdAt = created ? created->toLocalTime() : readAt;
    transaction.providerOrderId = fields.optionalText("providerOrderId");
    transaction.providerPaymentId = fields.optionalText("providerPaymentId");
    transaction.receiptNumber = fields.optionalText("receiptNumber");
    transaction.isPartial = fields.flag("isPartial");
    transaction.isOffline = fields.flag("isOffline");
    // The test is for presence, not for a value above zero, so a stored 0 becomes a refund of zero
    // and not an absent one.
    if (const std::optional<double> refunded = fields.optionalNumber("refundAmount"))
        transaction.refundAmount = Money::fromRupees(*refunded);
    transaction.notes = fields.optionalText("notes");
    transaction.metadata = fields.map("metadata");
    return transaction;
}

// The Razorpay and Stripe secret references come from the constants, whatever the config holds,
// while the webhook reference is a field of the config.
DocumentMap paymentGatewayConfigToDocument(const PaymentGatewayConfig& config) {
    return DocumentMap{
        {QStringLiteral("razorpayEnabled"), config.razorpayEnabled},
        {QStringLiteral("stripeEnabled"), config.stripeEnabled},
        {QStringLiteral("upiEnabled"), config.upiEnabled},
        {QStringLiteral("razorpayKeyIdPlaceholder"), config.razorpayKeyIdPlaceholder},
        {QStringLiteral("razorpayKeySecretRef"), razorpayKeySecretRef},
        {QStringLiteral("stripePublishableKeyPlaceholder"), config.stripePublishableKeyPlaceholder},
        {QStringLiteral("stripeSecretRef"), stripeSecretRef},
        {QStringLiteral("upiVpaPlaceholder"), config.upiVpaPlaceholder},
        {QStringLiteral("currency"), config.currency},
        {QStringLiteral("webhookSecretRef"), config.webhookSecretRef},
    };
}

PaymentGatewayConfig paymentGatewayConfigFromDocument(const DocumentMap& data) {
    // A default-built config supplies the fallbacks, so the default values are kept in one place,
    // the struct. An empty document therefore reads as a config equal to this one.
    const PaymentGatewayConfig defaults;
    DocumentFieldReader fields(data);
    PaymentGatewayConfig config;
    config.razorpayEnabled = fields.flag("razorpayEnabled", defaults.razorpayEnabled);
    config.stripeEnabled = fields.flag("stripeEnabled", defaults.stripeEnabled);
    config.upiEnabled = fields.flag("upiEnabled", defaults.upiEnabled);
    config.razorpayKeyIdPlaceholder = fields.text("razorpayKeyIdPlaceholder", defaults.razorpayKeyIdPlaceholder);
    config.stripePublishableKeyPlaceholder =
        fields.text("stripePublishableKeyPlaceholder", defaults.stripePublishableKeyPlaceholder);
    config.upiVpaPlaceholder = fields.text("upiVpaPlaceholder", defaults.upiVpaPlaceholder);
    config.currency = fields.text("currency", defaults.currency);
    config.webhookSecretRef = fields.text("webhookSecretRef", defaults.webhookSecretRef);
    return config;
}

// The status alone decides which figures move. A success of 500, a partial of 200 and a pending of
// 300 give successCount 2, successTotal 700 and pendingTotal 300. The caller has to raise txnCount
// itself.
void addToPaymentAnalytics(PaymentAnalytics& figures, const PaymentTransaction& transaction) {
    switch (transaction.status) {
    case PaymentTxnStatus::success:
    case PaymentTxnStatus::partial:
        ++figures.successCount;
        figures.successTotal += transaction.amount;
        break;
    case PaymentTxnStatus::created:
    case PaymentTxnStatus::pending:
    case PaymentTxnStatus::processing:
        figures.pendingTotal += transaction.amount;
        break;
    case PaymentTxnStatus::refunded:
        // With no refund amount recorded, the whole payment counts as returned: a refunded 1000
        // adds 1000, but with a refundAmount of 400 it adds 400.
        figures.refundedTotal += transaction.refundAmount.value_or(transaction.amount);
        break;
    case PaymentTxnStatus::failed:
    // Overdue and cancelled payments share the failed count; their amounts go into no total.
    case PaymentTxnStatus::overdue:
    case PaymentTxnStatus::cancelled:
        ++figures.failedCount;
        break;
    }
}

} // namespace morvik
