#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/payments/domain/payment_gateway.h"
#include "app/features/payments/domain/payment_records.h"
#include "app/core/session/register_access.h"
#include "app/core/utils/money.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class Clock;

// A payment taken outside a gateway (cash, cheque and the like), as the collection form records it.
struct OfflinePaymentRecord {
    Money amount;
    bool isPartial = false;
    std::optional<QString> ledgerId;
    QString notes;
    PaymentProviderType provider = PaymentProviderType::cash;
    QString schoolId;
    QString studentId;
};

using PaymentHistoryListener = std::function<void(const FailureOr<std::vector<PaymentTransaction>>&)>;
using PaymentConfigListener = std::function<void(const FailureOr<PaymentGatewayConfig>&)>;

// The payment platform's store and logic over `payment_transactions` and `payment_config`: online starts
// through the simulated gateways, offline records, completing and refunding payments, the history, the
// figures and the gateway settings. It changes no fee ledger and posts no voucher.
//
// Starting, recording and completing need "feesCollect", refunds "feesManage"; the settings are saved by
// a super administrator (the platform's "global" document) or a school administrator (their school's).
// Without a school there is nothing: no history, no figures, nothing recorded.
class PaymentService : public std::enable_shared_from_this<PaymentService> {
public:
    struct Sources {
        DocumentDatabase documents;
        // The signed-in user and the school in effect, asked at each call.
        RegisterAccessSources access;
        const Clock* clock = nullptr;
        // New random ids (UUID version 4 texts) for the offline receipts and the gateways' references.
        std::function<QString()> newUuid;
    };

    // Use std::make_shared: the online steps finish after the gateway answers and keep the service alive.
    explicit PaymentService(Sources sources);

    // Starts a checkout through the request's gateway and stores the pending transaction.
    QFuture<FailureOr<PaymentInitResult>> initiateOnlinePayment(const PaymentInitRequest& request);
    // Stores a successful offline payment under a new "OFF-" receipt number.
    FailureOr<PaymentTransaction> recordOfflinePayment(const OfflinePaymentRecord& record);
    // Completes a created, pending or processing transaction of the school in effect; any other status
    // fails "Transaction not pending" and changes nothing.
    FailureOr<void> markSuccess(const QString& transactionId);
    // Refunds `amount` of a successful transaction of the school in effect through its gateway (directly
    // without one), at most what it has not refunded yet; the stored refund amount is the total so far.
    // The payment is checked again in the transaction that writes the refund, so two desks cannot refund
    // it twice. A refused refund changes nothing.
    QFuture<FailureOr<void>> refund(const QString& transactionId, Money amount);

    // The school's newest 50 transactions, live, newest first; one empty list without a school.
    Subscription watchHistory(const std::optional<QString>& schoolId, PaymentHistoryListener listener) const;
    // The figures over every transaction of the school; zeros without a school.
    FailureOr<PaymentAnalytics> analytics(const std::optional<QString>& schoolId) const;
    // The settings of the school, or the platform's "global" ones without a school; the defaults while
    // the document is missing or empty.
    Subscription watchConfig(const std::optional<QString>& schoolId, PaymentConfigListener listener) const;
    // Writes the settings with merge to the document watchConfig reads for `schoolId`.
    FailureOr<void> saveConfig(const PaymentGatewayConfig& config, const std::optional<QString>& schoolId,
                               const QString& updatedBy);

    // How many transactions one read of the figures takes at most.
    static constexpr qint64 analyticsPageSize = 500;
    static constexpr qint64 historyLimit = 50;

private:
    // Why a new payment of `amount` for `schoolId` is not taken: the permission, the school, the amount.
    std::optional<Failure> newPaymentRefusal(const QString& schoolId, Money amount) const;
    FailureOr<PaymentInitResult> storeStarted(const PaymentInitRequest& request, const PaymentInitResult& answer);
    // Writes `transaction` as a new document, stamped with its id and the time now.
    FailureOr<PaymentTransaction> storeNewTransaction(PaymentTransaction transaction);
    FailureOr<void> storeRefund(const DocumentReference& document, Money amount, const PaymentInitResult& answer);
    // The stored transaction `transactionId` names, when it belongs to the school in effect.
    FailureOr<PaymentTransaction> ownTransaction(const QString& transactionId) const;
    // "RCP-" and the epoch milliseconds, above every number issued before.
    QString nextOnlineReceipt();
    QDateTime now() const;
    std::optional<AppUser> user() const;
    std::optional<QString> schoolInEffect() const;

    Sources sources_;
    std::map<PaymentProviderType, std::unique_ptr<PaymentGatewayProvider>> gateways_;
    qint64 lastReceiptMillis_ = 0;
};

} // namespace morvik
