/*
 * Takes payments from start to refund and keeps them as documents. A call is first checked for
 * permission, school and amount; an online start or a refund then goes to the provider's gateway,
 * and only an accepting answer leads to a write. Changes to a stored payment run in a database
 * transaction that reads it again and decides on that reading, so the earlier read serves only to
 * refuse early. Expected refusals come back as failures, in a finished future where the method is
 * asynchronous. The service must be owned by a shared_ptr, because continuations hold on to it.
 */
#include "app/features/payments/data/payment_service.h"

#include "app/core/session/require_permission.h"
#include "app/core/utils/money_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/payments/data/payment_collections.h"
#include "morvik/platform/clock.h"

#include <algorithm>
#include <exception>

namespace morvik {

namespace {

Failure noPaymentSchool() {
    return ServerFailure(QStringLiteral("No school assigned to your account"));
}
Failure paymentNotFound() {
    return NotFoundFailure(QStringLiteral("Transaction not found"));
}
Failure paymentAdminAccessRequired() {
    return ServerFailure(QStringLiteral("Admin access required"));
}

// The school a call names, none when it names none (absent or blank).
std::optional<QString> paymentNamedSchool(const std::optional<QString>& schoolId) {
    // Trimming only decides whether the id is blank; an id that passes is returned as given, with
    // any spaces round it.
    if (!schoolId || schoolId->trimmed().isEmpty()) return std::nullopt;
    return schoolId;
}

// A gateway step that threw: its text as the operation's failure.
template <class T> QFuture<FailureOr<T>> paymentCatchingGatewayErrors(QFuture<FailureOr<T>> future) {
    // Attached after the storing step, so it catches what that step throws as well as what the
    // gateway's future carries. Only exceptions derived from std::exception are turned into
    // failures here.
    return future.onFailed(
        [](const std::exception& error) -> FailureOr<T> { return ServerFailure(QString::fromUtf8(error.what())); });
}

template <class T> QFuture<FailureOr<T>> readyPaymentFailure(const Failure& failure) {
    return QtFuture::makeReadyFuture(FailureOr<T>(failure));
}

// The new transaction of a payment a caller describes (a gateway start or an offline record): the
// fields the two share, and `status`.
template <class Payment> PaymentTransaction paymentTransactionOf(const Payment& payment, PaymentTxnStatus status) {
    // The id and the creation time stay unset here; storeNewTransaction fills them in.
    PaymentTransaction transaction;
    transaction.schoolId = payment.schoolId;
    transaction.studentId = payment.studentId;
    transaction.ledgerId = payment.ledgerId;
    transaction.amount = payment.amount;
    transaction.provider = payment.provider;
    transaction.status = status;
    transaction.isPartial = payment.isPartial;
    return transaction;
}

// What a payment has given back so far: none before its first refund.
Money paymentRefunded(const PaymentTransaction& payment) {
    if (payment.status != PaymentTxnStatus::refunded) return Money();
    // A refunded payment with no stored refund amount counts as given back in full, so nothing
    // more can be refunded of it.
    return payment.refundAmount.value_or(payment.amount);
}

// Why `amount` cannot be refunded of the payment: only a successful payment gives back, at most what it
// has not given back yet.
std::optional<Failure> paymentRefundRefusal(const PaymentTransaction& payment, Money amount) {
    if (!amount.isPositive()) return ServerFailure(QStringLiteral("Enter a refund amount above zero"));
    // The refunded status passes too, because a part refund already sets it and the rest may still
    // be given back.
    if (payment.status != PaymentTxnStatus::success && payment.status != PaymentTxnStatus::refunded)
        return ServerFailure(QStringLiteral("Only a successful payment can be refunded"));
    // Of a payment of 1,000 with 400 given back, 600 is left: a refund of 600 passes and one of
    // 601 is refused.
    const Money left = payment.amount - paymentRefunded(payment);
    if (!left.isPositive()) return ServerFailure(QStringLiteral("This payment is already refunded in full"));
    if (amount > left)
        return ServerFailure(QStringLiteral("The refund exceeds the %1 not yet refunded").arg(moneyText(left)));
    return std::nullopt;
}

} // namespace

PaymentService::PaymentService(Sources sources) : sources_(std::move(sources)) {
    // Filled in before any id can be asked for, since calling an empty std::function throws.
    if (!sources_.newUuid) sources_.newUuid = [] { return newUuidV4(); };
    // Captures the bare this because shared_from_this cannot be used in a constructor. The
    // providers holding the copies belong to this service and go with it.
    const PaymentIdSource ids = [this] { return sources_.newUuid(); };
    // Cash, cheque and other get no entry. A missing entry makes an online start fail as
    // unsupported and lets a refund be stored without asking a gateway.
    gateways_.emplace(PaymentProviderType::razorpay, std::make_unique<MockRazorpayProvider>(ids));
    gateways_.emplace(PaymentProviderType::stripe, std::make_unique<MockStripeProvider>(ids));
    gateways_.emplace(PaymentProviderType::upi, std::make_unique<MockUpiProvider>(ids));
}

QDateTime PaymentService::now() const {
    return (sources_.clock ? *sources_.clock : Clock::system()).now();
}

std::optional<AppUser> PaymentService::user() const {
    return sources_.access.signedInUser();
}

std::optional<QString> PaymentService::schoolInEffect() const {
    return paymentNamedSchool(sources_.access.school());
}

// With 5000 as the last number, a clock reading of 5000 or 4990 gives 5001, and a reading of 5200
// gives 5200. The last number is held in this object and starts at zero, so the first receipt
// carries the clock's own reading.
QString PaymentService::nextOnlineReceipt() {
    // Two starts within one millisecond, or a clock set back, still get distinct, rising numbers.
    lastReceiptMillis_ = std::max(now().toMSecsSinceEpoch(), lastReceiptMillis_ + 1);
    return QStringLiteral("RCP-") + QString::number(lastReceiptMillis_);
}

QFuture<FailureOr<PaymentInitResult>> PaymentService::initiateOnlinePayment(const PaymentInitRequest& request) {
    // Refused before the gateway is asked, so a refusal leaves no order behind.
    if (auto refusal = newPaymentRefusal(request.schoolId, request.amount))
        return readyPaymentFailure<PaymentInitResult>(*refusal);
    const auto gateway = gateways_.find(request.provider);
    if (gateway == gateways_.end())
        return readyPaymentFailure<PaymentInitResult>(ServerFailure(QStringLiteral("Unsupported payment provider")));
    // The continuation may run after the caller has let go of the service and of the request, so
    // it holds the service by shared pointer and the request by copy.
    std::shared_ptr<PaymentService> self = shared_from_this();
    return paymentCatchingGatewayErrors(gateway->second->createOrder(request).then(
        [self, request](const PaymentInitResult& answer) { return self->storeStarted(request, answer); }));
}

std::optional<Failure> PaymentService::newPaymentRefusal(const QString& schoolId, Money amount) const {
    // The first check that fails gives the answer: a user without the permission hears of that,
    // even when the school or the amount is wrong too.
    if (auto allowed = requirePermission(user(), AppPermission::feesCollect); !allowed) return allowed.failure();
    if (!paymentNamedSchool(schoolId)) return noPaymentSchool();
    if (auto problem = paymentAmountProblem(amount)) return ServerFailure(*problem);
    return std::nullopt;
}

FailureOr<PaymentTransaction> PaymentService::storeNewTransaction(PaymentTransaction transaction) {
    // The reference has its id before anything is written, so the stored fields and the returned
    // transaction can both carry it.
    const DocumentReference document = sources_.documents.collection(collections::paymentTransactions).doc();
    transaction.id = document.id();
    // Taken from the service's clock, so the returned transaction has the time at once; the
    // completion and refund times are left to the server.
    transaction.createdAt = now();
    if (auto written = document.set(paymentTransactionToDocument(transaction)); !written)
        return failureOf(written.error());
    return transaction;
}

FailureOr<PaymentInitResult> PaymentService::storeStarted(const PaymentInitRequest& request,
                                                          const PaymentInitResult& answer) {
    // An order the gateway refuses leaves no transaction and uses up no receipt number.
    if (!answer.ok) return ServerFailure(answer.error.value_or(QStringLiteral("Init failed")));
    PaymentTransaction transaction = paymentTransactionOf(request, PaymentTxnStatus::pending);
    // Kept because refund hands this reference back to the gateway.
    transaction.providerOrderId = answer.reference;
    transaction.receiptNumber = nextOnlineReceipt();
    transaction.metadata = DocumentMap{{QStringLiteral("simulated"), answer.simulated},
                                       {QStringLiteral("description"), request.description}};
    // The checkout payload goes out only once its transaction is stored. A failed write returns
    // the failure instead, and the receipt number taken above is not given out again.
    if (auto stored = storeNewTransaction(std::move(transaction)); !stored) return stored.failure();
    PaymentInitResult result;
    result.ok = true;
    result.reference = answer.reference;
    result.payload = answer.payload;
    result.simulated = answer.simulated;
    return result;
}

FailureOr<PaymentTransaction> PaymentService::recordOfflinePayment(const OfflinePaymentRecord& record) {
    if (auto refusal = newPaymentRefusal(record.schoolId, record.amount)) return *refusal;
    // Stored as successful from the start, as there is no gateway answer to wait for; it can be
    // refunded without passing through markSuccess.
    PaymentTransaction transaction = paymentTransactionOf(record, PaymentTxnStatus::success);
    // A new id beginning 3f2a9c1b gives the receipt OFF-3F2A9C1B.
    transaction.receiptNumber = QStringLiteral("OFF-") + sources_.newUuid().left(8).toUpper();
    transaction.isOffline = true;
    transaction.notes = record.notes;
    return storeNewTransaction(std::move(transaction));
}

FailureOr<PaymentTransaction> PaymentService::ownTransaction(const QString& transactionId) const {
    const std::optional<QString> school = schoolInEffect();
    if (!school) return noPaymentSchool();
    // An empty id names no document, so it is answered without a read.
    if (transactionId.isEmpty()) return paymentNotFound();
    const auto stored = sources_.documents.collection(collections::paymentTransactions).doc(transactionId).get();
    if (!stored) return failureOf(stored.error());
    if (!stored->exists()) return paymentNotFound();
    PaymentTransaction transaction = paymentTransactionFromDocument(stored->id(), stored->data(), now());
    // Another school's payment is not there for this one.
    if (transaction.schoolId != *school) return paymentNotFound();
    return transaction;
}

FailureOr<void> PaymentService::markSuccess(const QString& transactionId) {
    if (auto allowed = requirePermission(user(), AppPermission::feesCollect); !allowed) return allowed.failure();
    // Settles that the payment exists and belongs to the school in effect. Its status is judged
    // only inside the transaction below.
    const FailureOr<PaymentTransaction> own = ownTransaction(transactionId);
    if (!own) return own.failure();
    const DocumentReference document = sources_.documents.collection(collections::paymentTransactions).doc(own->id);
    // The transaction body can report only platform errors, so a refusal of the service's own is
    // carried out through this variable, while the body returns normally without an update.
    std::optional<Failure> refusal;
    const QDateTime readAt = now();
    const PlatformResult<void> run =
        sources_.documents.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
            // Should the body run again, a refusal from the earlier run must not outlast it.
            refusal.reset();
            auto stored = transaction.get(document);
            if (!stored) return stored.error();
            if (!stored->exists()) {
                refusal = paymentNotFound();
                return {};
            }
            // Checked again inside the transaction: a refund or a failure written meanwhile stands.
            if (!paymentTxnIsOpen(paymentTransactionFromDocument(stored->id(), stored->data(), readAt).status)) {
                refusal = ServerFailure(QStringLiteral("Transaction not pending"));
                return {};
            }
            transaction.update(
                document, DocumentMap{{QStringLiteral("status"), paymentTxnStatusNames.name(PaymentTxnStatus::success)},
                                      {QStringLiteral("providerPaymentId"), QStringLiteral("pay_mock")},
                                      {QStringLiteral("completedAt"), FieldValue::serverTimestamp()}});
            return {};
        });
    // The platform error comes first, as a refusal counts only when the run itself went through.
    if (!run) return failureOf(run.error());
    if (refusal) return *refusal;
    return {};
}

QFuture<FailureOr<void>> PaymentService::refund(const QString& transactionId, Money amount) {
    if (auto allowed = requirePermission(user(), AppPermission::feesManage); !allowed)
        return readyPaymentFailure<void>(allowed.failure());
    const FailureOr<PaymentTransaction> own = ownTransaction(transactionId);
    if (!own) return readyPaymentFailure<void>(own.failure());
    const PaymentTransaction transaction = *own;
    // Spares the gateway a request that is plainly not allowed. storeRefund applies the same rule
    // again to the payment as it then stands.
    if (auto refusal = paymentRefundRefusal(transaction, amount)) return readyPaymentFailure<void>(*refusal);
    const DocumentReference document =
        sources_.documents.collection(collections::paymentTransactions).doc(transaction.id);
    const auto gateway = gateways_.find(transaction.provider);
    if (gateway == gateways_.end()) {
        // Without a gateway an accepting answer is made up, so that both ways go through
        // storeRefund and its check. The write is done before the finished future is returned.
        PaymentInitResult direct;
        direct.ok = true;
        return QtFuture::makeReadyFuture(storeRefund(document, amount, direct));
    }
    std::shared_ptr<PaymentService> self = shared_from_this();
    return paymentCatchingGatewayErrors(
        gateway->second->refund(PaymentRefundRequest{transaction.id, transaction.providerOrderId, amount})
            .then([self, document, amount](const PaymentInitResult& answer) {
                return self->storeRefund(document, amount, answer);
            }));
}

FailureOr<void> PaymentService::storeRefund(const DocumentReference& document, Money amount,
                                            const PaymentInitResult& answer) {
    // A gateway's refusal ends here, before the document is read or written. A UPI refund takes
    // this way, because its provider answers with ok false.
    if (!answer.ok) return ServerFailure(answer.error.value_or(QStringLiteral("Refund refused by gateway")));
    std::optional<Failure> refusal;
    const QDateTime readAt = now();
    // Checked again against the stored payment: a refund another desk wrote meanwhile counts.
    const PlatformResult<void> run =
        sources_.documents.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
            refusal.reset();
            auto stored = transaction.get(document);
            if (!stored) return stored.error();
            if (!stored->exists()) {
                refusal = paymentNotFound();
                return {};
            }
            const PaymentTransaction payment = paymentTransactionFromDocument(stored->id(), stored->data(), readAt);
            // The rule is applied to the amount given back by now: if 700 of 1,000 was refunded
            // since the first check, a refund of 400 is refused here although it passed there.
            refusal = paymentRefundRefusal(payment, amount);
            if (refusal) return {};
            // The stored figure is a running total, not the latest refund: 400 and then 250 leave
            // 650. Writing the new amount alone would let a payment give back more than it took.
            const Money refunded = paymentRefunded(payment) + amount;
            // The status becomes refunded after a part refund as well, so only the refund amount
            // tells a part from the whole. The update also replaces whatever the notes field held.
            transaction.update(document, DocumentMap{{QStringLiteral("status"),
                                                      paymentTxnStatusNames.name(PaymentTxnStatus::refunded)},
                                                     {QStringLiteral("refundAmount"), refunded.rupees()},
                                                     {QStringLiteral("notes"), QStringLiteral("Admin refund")},
                                                     {QStringLiteral("refundedAt"), FieldValue::serverTimestamp()}});
            return {};
        });
    if (!run) return failureOf(run.error());
    if (refusal) return *refusal;
    return {};
}

Subscription PaymentService::watchHistory(const std::optional<QString>& schoolId,
                                          PaymentHistoryListener listener) const {
    const std::optional<QString> school = paymentNamedSchool(schoolId);
    if (!school) {
        // The listener is called before this method returns, and never again for this call.
        listener(std::vector<PaymentTransaction>{});
        return {};
    }
    // The callback takes the clock pointer instead of the service, so the subscription does not
    // rest on the service's lifetime. A clock that was given must outlive the subscription.
    const Clock* clock = sources_.clock;
    return sources_.documents.collection(collections::paymentTransactions)
        .whereEqualTo(QStringLiteral("schoolId"), *school)
        .orderBy(QStringLiteral("createdAt"), Query::Direction::descending)
        .limit(historyLimit)
        .addSnapshotListener([listener = std::move(listener), clock](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            const QDateTime readAt = (clock ? *clock : Clock::system()).now();
            std::vector<PaymentTransaction> transactions;
            transactions.reserve(static_cast<std::size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot)
                transactions.push_back(paymentTransactionFromDocument(document.id(), document.data(), readAt));
            listener(transactions);
        });
}

FailureOr<PaymentAnalytics> PaymentService::analytics(const std::optional<QString>& schoolId) const {
    PaymentAnalytics figures;
    const std::optional<QString> school = paymentNamedSchool(schoolId);
    if (!school) return figures;
    const Query ofSchool = sources_.documents.collection(collections::paymentTransactions)
                               .whereEqualTo(QStringLiteral("schoolId"), *school);
    const auto counted = ofSchool.count();
    // A failed count or page gives the failure alone; figures summed up to then are not returned.
    if (!counted) return failureOf(counted.error());
    figures.txnCount = *counted;
    // Summed page by page, so a school's every transaction counts however many there are.
    const Query pages = ofSchool.orderByDocumentId().limit(analyticsPageSize);
    // One reading of the clock serves all the pages, so every transaction is read against the same
    // moment.
    const QDateTime readAt = now();
    std::optional<DocumentSnapshot> last;
    while (true) {
        const auto page = last ? pages.startAfter(*last).get() : pages.get();
        if (!page) return failureOf(page.error());
        for (const DocumentSnapshot& document : *page)
            addToPaymentAnalytics(figures, paymentTransactionFromDocument(document.id(), document.data(), readAt));
        // A short page ends the walk, so exactly 1,000 transactions take a third, empty read. The
        // break comes before back(), which an empty page could not answer.
        if (page->size() < analyticsPageSize) break;
        last = page->documents().back();
    }
    return figures;
}

Subscription PaymentService::watchConfig(const std::optional<QString>& schoolId, PaymentConfigListener listener) const {
    // Having no school is not the end here, unlike in watchHistory: it leads to the global
    // document.
    const QString id = paymentNamedSchool(schoolId).value_or(paymentGlobalConfigId);
    return sources_.documents.collection(collections::paymentConfig)
        .doc(id)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<DocumentSnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            listener(snapshot->exists() ? paymentGatewayConfigFromDocument(snapshot->data()) : PaymentGatewayConfig{});
        });
}

FailureOr<void> PaymentService::saveConfig(const PaymentGatewayConfig& config, const std::optional<QString>& schoolId,
                                           const QString& updatedBy) {
    const std::optional<AppUser> saver = user();
    // With nobody signed in there is no role to look at, so requirePermission words the answer.
    if (!saver) return requirePermission(saver, AppPermission::settingsManage);
    const std::optional<QString> school = paymentNamedSchool(schoolId);
    // The platform's settings are the super administrator's alone; a school administrator keeps their
    // own school's.
    const bool allowed =
        saver->role == UserRole::superAdmin || (saver->role == UserRole::schoolAdmin && school.has_value());
    if (!allowed) return paymentAdminAccessRequired();
    DocumentMap data = paymentGatewayConfigToDocument(config);
    data.set(QStringLiteral("updatedBy"), updatedBy);
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    // The merge leaves fields of the stored document that are not in the data as they are. The
    // document id is chosen as in watchConfig, so a save reaches those who watch the same school.
    const auto written = sources_.documents.collection(collections::paymentConfig)
                             .doc(school.value_or(paymentGlobalConfigId))
                             .set(data, SetOptions::merged());
    if (!written) return failureOf(written.error());
    return {};
}

} // namespace morvik
