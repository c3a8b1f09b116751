#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/utils/money.h"
#include "app/features/fees/domain/fee_collection_engine.h"
#include "app/features/fees/domain/fee_repository.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class AuditLogger;
class Clock;

// The receipt kept for each collection; written once, read back only for who collected it.
struct FeeReceiptRecord {
    QString receiptNumber;
    QString paymentId;
    QString schoolId;
    QString studentId;
    QString ledgerId;
    Money amount;
    QString paymentMode;
    QDateTime issuedAt;
    QString status;
    std::optional<QDateTime> cancelledAt;
    std::optional<QString> cancelReason;
    // The full name of who collected it.
    QString collectedBy;

    DocumentMap toMap() const;
};

// A percentage concession as granted; written once and handed back to the caller.
struct FeeConcessionRecord {
    QString id;
    QString schoolId;
    QString studentId;
    QString ledgerId;
    QString kind;
    double value = 0;
    Money amountApplied;
    QString reason;
    QString status;
    std::optional<QString> approvedBy;

    DocumentMap toMap() const;
};

// A payment stored by a collection; `receiptProblem` is what the clerk is told when its receipt could
// not be written ("Payment recorded; the receipt could not be written: <reason>. Reprint it from the
// ledger.").
struct FeeCollected {
    FeePayment payment;
    std::optional<QString> receiptProblem;
};

// Who is collecting: the signed-in user and the school in effect for them.
struct FeeCollectionActor {
    AppUser user;
    QString schoolId;
};

// The steps of collecting fees that store and notify: the daily receipt number, the payment through
// the fee repository, the receipt, the ledger, the audit trail and the parents' notices; concessions,
// late fees and due reminders. Every ledger it writes is computed from the ledger it is given.
class FeeCollectionService {
public:
    struct Sources {
        DocumentDatabase documents;
        std::shared_ptr<FeeRepository> repository;
        // May be null: nothing is audited then.
        std::shared_ptr<AuditLogger> audit;
        // Read at each call; none when nobody is signed in.
        std::function<std::optional<FeeCollectionActor>()> actor;
        const Clock* clock = nullptr;
        std::function<QString()> newId;
    };

    explicit FeeCollectionService(Sources sources);

    // Needs "feesCollect"; an amount above the ledger's pending is refused ("The amount exceeds the
    // pending ₹29,500.00"). Once the payment is stored the answer is the payment, whatever follows.
    // The payment notice to the student's parents is sent after the call returns.
    FailureOr<FeeCollected> collectPayment(const FeeLedger& ledger, Money amount, const QString& paymentMode,
                                           const QString& notes);
    // Needs "feesCollect". The next receipt number of the school's day ("FEE-<yyyyMMdd>-<sequence>"),
    // for a payment recorded without the collection (the record-payment form).
    FailureOr<QString> issueReceiptNumber(const QString& schoolId);
    // Needs "feesCollect". The receipt record of a payment the record-payment form stored, naming the
    // signed-in user as who collected it, so that its reprint says so.
    FailureOr<void> recordReceipt(const FeeLedger& ledger, const FeePayment& payment);
    // Needs "feesManage"; the granter approves it.
    FailureOr<FeeConcessionRecord> requestConcession(const FeeLedger& ledger, double percent, const QString& reason);
    // Needs "feesManage". The late fee added (zero when none is due yet); one per ledger and due date,
    // a second one is refused "Late fee already applied for <date>". Its marker and the ledger's fine
    // are written in one transaction, so a failed write leaves nothing and can be retried.
    FailureOr<Money> applyLateFee(const FeeLedger& ledger, const QDateTime& dueDate);
    // Needs "feesCollect". Tells the parents linked to the ledger's student what is pending and by when, in the
    // words of the school's fee-reminder template (see FeeReminderWording).
    FailureOr<void> sendDueReminder(const FeeLedger& ledger, const QDateTime& dueDate);

    // Who collected the payment of a receipt, as its record names them; empty when the record is missing
    // or cannot be read by the signed-in user.
    QString receiptCollector(const QString& schoolId, const QString& receiptNumber) const;

    // The document id of a receipt: the school, "_" and the number (numbers repeat across schools).
    static QString receiptDocumentId(const QString& schoolId, const QString& receiptNumber);

private:
    FailureOr<void> writeReceipt(const FeeLedger& ledger, const FeePayment& payment, const QString& collector,
                                 const QDateTime& at);
    FailureOr<qint64> nextReceiptSequence(const QString& schoolId, const QDateTime& at);
    void notifyPayment(const FeePayment& payment, const FeeLedger& updated, const QDateTime& at);
    void log(const std::optional<FeeCollectionActor>& actor, const QString& action, const QString& details) const;

    Sources sources_;
    FeeCollectionEngine engine_;
};

} // namespace morvik
