/*
 * Collects fee payments, applies concessions and late fees to a student's ledger and reminds
 * parents of dues. These operations are refused unless the acting user holds the permission;
 * engine_ works out amounts and receipt numbers, the repository records payments, and the database
 * directly takes receipts, counters, concessions, late-fee markers and notices. Collecting a
 * payment runs through the longest path: checks, a number from the daily counter, the stored
 * payment, its receipt, the local ledger, the audit entry, then a notice to the parents.
 */
#include "app/features/fees/data/fee_collection_service.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money_text.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_reminder_wording.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/fees/data/fee_collections.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace morvik {

namespace {

const QString parentLinkField = QStringLiteral("linkedStudentIds");

// Takes the date as the value itself expresses it, without converting the time zone: 5 March 2024
// gives "20240305". Counter keys and late-fee marker ids are built from it, so a change of pattern
// would start new counters and miss existing markers.
QString dayDigits(const QDateTime& at) {
    return at.date().toString(QStringLiteral("yyyyMMdd"));
}

QString rupeeText(Money amount) {
    return plainMoneyText(amount);
}

// Writes an absent text as an explicit null, so the key is present in the stored record either
// way.
void setOptionalText(DocumentMap& map, const QString& name, const std::optional<QString>& text) {
    if (text)
        map.set(name, *text);
    else
        map.set(name, nullptr);
}

// A parent account a notice goes to, with the name the parent's record gives ("Parent" when it has none).
struct FeeParentAccount {
    QString userId;
    QString name;
};

// Takes the first of three fields, in this order, that holds text other than spaces, and trims it:
// a blank primaryContactName with a filled fatherName gives the fatherName. A field of another
// type is passed over like a blank one.
QString feeParentName(const DocumentSnapshot& parent) {
    for (const char* field : {"primaryContactName", "fatherName", "motherName"}) {
        const DocumentValue value = parent.get(QString::fromLatin1(field));
        if (value.isText() && !value.toText().trimmed().isEmpty()) return value.toText().trimmed();
    }
    return QStringLiteral("Parent");
}

// The parents whose records link the ledger's student, each account once.
FailureOr<std::vector<FeeParentAccount>> parentAccounts(const DocumentDatabase& documents, const FeeLedger& ledger) {
    auto snapshot = documents.collection(collections::parents)
                        .whereEqualTo(QStringLiteral("schoolId"), ledger.schoolId)
                        .whereArrayContains(parentLinkField, ledger.studentId)
                        .get();
    // A failed read is a failure, while no linked parent is an empty list; sendDueReminder tells
    // the two apart, notifyPayment drops both.
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<FeeParentAccount> accounts;
    for (const DocumentSnapshot& parent : *snapshot)
        if (std::none_of(accounts.begin(), accounts.end(),
                         [&](const FeeParentAccount& known) { return known.userId == parent.id(); }))
            accounts.push_back(FeeParentAccount{parent.id(), feeParentName(parent)});
    return accounts;
}

// What one parent account is told.
struct FeeParentNotice {
    QString userId;
    QString title;
    QString message;
};

// One in-app notification per parent account, written together.
PlatformResult<void> notifyParents(const DocumentDatabase& documents, const std::vector<FeeParentNotice>& notices,
                                   const FeeLedger& ledger, const QString& type, const QDateTime& at,
                                   const QString& receiptNumber) {
    WriteBatch batch = documents.batch();
    for (const auto& [userId, title, message] : notices) {
        DocumentMap data{{QStringLiteral("ledgerId"), ledger.id}, {QStringLiteral("studentId"), ledger.studentId}};
        // Reminders pass an empty number, and their data then has no receiptNumber key.
        if (!receiptNumber.isEmpty()) data.set(QStringLiteral("receiptNumber"), receiptNumber);
        // A new id per notice means that sending again adds notifications instead of overwriting
        // earlier ones.
        batch.set(documents.collection(collections::notifications).doc(DocumentDatabase::newAutomaticId()),
                  DocumentMap{{QStringLiteral("userId"), userId},
                              {QStringLiteral("title"), title},
                              {QStringLiteral("message"), message},
                              {QStringLiteral("category"), QStringLiteral("fees")},
                              {QStringLiteral("isRead"), false},
                              {QStringLiteral("isArchived"), false},
                              {QStringLiteral("schoolId"), ledger.schoolId},
                              {QStringLiteral("notificationType"), type},
                              {QStringLiteral("deepLink"), QString()},
                              {QStringLiteral("data"), data},
                              {QStringLiteral("timestamp"), isoDateTimeText(at)}});
    }
    return batch.commit();
}

} // namespace

DocumentMap FeeReceiptRecord::toMap() const {
    DocumentMap map{{QStringLiteral("receiptNumber"), receiptNumber},
                    {QStringLiteral("paymentId"), paymentId},
                    {QStringLiteral("schoolId"), schoolId},
                    {QStringLiteral("studentId"), studentId},
                    {QStringLiteral("ledgerId"), ledgerId},
                    {QStringLiteral("amount"), amount.rupees()},
                    {QStringLiteral("paymentMode"), paymentMode},
                    {QStringLiteral("issuedAt"), isoDateTimeText(issuedAt)},
                    {QStringLiteral("status"), status},
                    {QStringLiteral("collectedBy"), collectedBy}};
    // The explicit optional gives both branches of the conditional a common type; a bare QString
    // beside nullopt would not compile.
    setOptionalText(map, QStringLiteral("cancelledAt"),
                    cancelledAt ? std::optional<QString>(isoDateTimeText(*cancelledAt)) : std::nullopt);
    setOptionalText(map, QStringLiteral("cancelReason"), cancelReason);
    return map;
}

DocumentMap FeeConcessionRecord::toMap() const {
    DocumentMap map{{QStringLiteral("id"), id},
                    {QStringLiteral("schoolId"), schoolId},
                    {QStringLiteral("studentId"), studentId},
                    {QStringLiteral("ledgerId"), ledgerId},
                    {QStringLiteral("kind"), kind},
                    {QStringLiteral("value"), value},
                    {QStringLiteral("amountApplied"), amountApplied.rupees()},
                    {QStringLiteral("reason"), reason},
                    {QStringLiteral("status"), status}};
    setOptionalText(map, QStringLiteral("approvedBy"), approvedBy);
    return map;
}

// engine_ reads the clock out of sources_, so sources_ has to be declared before engine_ in the
// class. A null clock is then replaced in sources_ as well, because the methods dereference it
// without a check.
FeeCollectionService::FeeCollectionService(Sources sources)
    : sources_(std::move(sources)), engine_(sources_.clock ? *sources_.clock : Clock::system()) {
    if (!sources_.clock) sources_.clock = &Clock::system();
}

// Counters run per school, so two schools can issue the same number on one day; the school prefix
// keeps their receipts in separate documents.
QString FeeCollectionService::receiptDocumentId(const QString& schoolId, const QString& receiptNumber) {
    return schoolId + QLatin1Char('_') + receiptNumber;
}

// An empty number, a failed read, a missing receipt and a collector that is not text all give an
// empty string, so a caller cannot tell them apart.
QString FeeCollectionService::receiptCollector(const QString& schoolId, const QString& receiptNumber) const {
    if (receiptNumber.isEmpty()) return {};
    auto stored =
        sources_.documents.collection(collections::feeReceipts).doc(receiptDocumentId(schoolId, receiptNumber)).get();
    if (!stored || !stored->exists()) return {};
    const DocumentValue collector = stored->get(QStringLiteral("collectedBy"));
    return collector.isText() ? collector.toText() : QString();
}

// Draws the next number of the school's counter for that day. The key holds the date, so each day
// begins a new document and counts from 1 again. The read and the write share a transaction, so
// that two collectors at once do not get the same number.
FailureOr<qint64> FeeCollectionService::nextReceiptSequence(const QString& schoolId, const QDateTime& at) {
    const QString key = schoolId + QLatin1Char('_') + dayDigits(at);
    const DocumentReference document = sources_.documents.collection(collections::feeReceiptSequences).doc(key);
    qint64 next = 0;
    const PlatformResult<void> run =
        sources_.documents.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
            auto stored = transaction.get(document);
            if (!stored) return stored.error();
            const DocumentValue seq = stored->get(QStringLiteral("seq"));
            // A counter without a numeric seq counts as 0, giving 1 as the first number; a stored
            // 41 gives 42.
            const qint64 current = seq.isNumber() ? static_cast<qint64>(seq.toNumber()) : 0;
            // Assigned from the value just read, not incremented, so a repeated run of the
            // transaction body does not count twice.
            next = current + 1;
            transaction.set(document,
                            DocumentMap{{QStringLiteral("schoolId"), schoolId},
                                        {QStringLiteral("dateKey"), key},
                                        {QStringLiteral("seq"), next}},
                            SetOptions::merged());
            return {};
        });
    if (!run) return failureOf(run.error());
    return next;
}

FailureOr<QString> FeeCollectionService::issueReceiptNumber(const QString& schoolId) {
    const std::optional<FeeCollectionActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed =
            requirePermission(actor ? std::optional<AppUser>(actor->user) : std::nullopt, AppPermission::feesCollect);
        !allowed)
        return allowed.failure();
    // One clock reading serves both the counter and the number; two readings around midnight could
    // give the engine a different day from the counter's.
    const QDateTime now = sources_.clock->now();
    const FailureOr<qint64> sequence = nextReceiptSequence(schoolId, now);
    if (!sequence) return sequence.failure();
    return engine_.generateReceiptNumber(now, *sequence);
}

// Checks no permission itself; both callers have done so. The document id comes from school and
// receipt number, so writing the same receipt again addresses the same document instead of adding
// a second.
FailureOr<void> FeeCollectionService::writeReceipt(const FeeLedger& ledger, const FeePayment& payment,
                                                   const QString& collector, const QDateTime& at) {
    // Values are positional, in the order of FeeReceiptRecord's members; the two empty ones are
    // the cancellation time and reason, as a new receipt is not cancelled.
    const FeeReceiptRecord receipt{
        payment.receiptNumber, payment.id, ledger.schoolId,          ledger.studentId, ledger.id,    payment.amount,
        payment.paymentMode,   at,         QStringLiteral("issued"), std::nullopt,     std::nullopt, collector};
    if (auto written = sources_.documents.collection(collections::feeReceipts)
                           .doc(receiptDocumentId(ledger.schoolId, payment.receiptNumber))
                           .set(receipt.toMap());
        !written)
        return failureOf(written.error());
    return {};
}

FailureOr<void> FeeCollectionService::recordReceipt(const FeeLedger& ledger, const FeePayment& payment) {
    const std::optional<FeeCollectionActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed =
            requirePermission(actor ? std::optional<AppUser>(actor->user) : std::nullopt, AppPermission::feesCollect);
        !allowed)
        return allowed.failure();
    // actor is dereferenced on the strength of the check above: a missing actor goes into
    // requirePermission as no user and must be refused there.
    return writeReceipt(ledger, payment, actor->user.fullName(), sources_.clock->now());
}

// Order matters here: whatever can refuse the payment runs before it is stored, and whatever runs
// afterwards does not fail the call. A step added after the stored payment must not return a
// failure either, since a caller who sees one may collect the same money again.
FailureOr<FeeCollected> FeeCollectionService::collectPayment(const FeeLedger& ledger, Money amount,
                                                             const QString& paymentMode, const QString& notes) {
    const std::optional<FeeCollectionActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed =
            requirePermission(actor ? std::optional<AppUser>(actor->user) : std::nullopt, AppPermission::feesCollect);
        !allowed)
        return allowed.failure();
    // Mode and amount are checked first, then the amount against the ledger's pending sum, both
    // before a sequence is drawn, so a payment refused by them uses up no receipt number.
    if (const std::optional<QString> problem = engine_.validatePayment(paymentMode, amount))
        return ServerFailure(*problem);
    if (const std::optional<QString> problem = engine_.checkAgainstPending(ledger, amount))
        return ServerFailure(*problem);
    if (!sources_.repository) return documentDatabaseUnavailable();

    // The same instant goes to the counter, the payment, the receipt and the notice.
    const QDateTime now = sources_.clock->now();
    const FailureOr<qint64> sequence = nextReceiptSequence(ledger.schoolId, now);
    if (!sequence) return sequence.failure();
    const QString receiptNumber = engine_.generateReceiptNumber(now, *sequence);

    const FeePayment payment{sources_.newId(),     ledger.schoolId, ledger.id, ledger.studentId, amount, paymentMode,
                             PreciseDateTime(now), receiptNumber,   notes};
    // If this fails, the number already drawn stays unused and the next receipt takes the
    // following one.
    if (auto recorded = sources_.repository->recordPayment(payment); !recorded) return recorded.failure();

    // From here the payment is stored: what follows may fail, the collection stands.
    FeeCollected collected{payment, std::nullopt};
    if (auto written = writeReceipt(ledger, payment, actor->user.fullName(), now); !written)
        collected.receiptProblem = QStringLiteral("Payment recorded; the receipt could not be written: %1. Reprint it "
                                                  "from the ledger.")
                                       .arg(written.failure().message);

    const FeeLedger updated = engine_.applyPaymentToLedger(ledger, amount);
    // The stored ledger took the payment with it; this brings a local copy in step.
    (void)sources_.repository->saveFeeLedger(updated);

    log(actor, QStringLiteral("fee.collect"),
        QStringLiteral("%1 %2 %3 %4").arg(payment.id, receiptNumber, rupeesNumberText(amount), paymentMode));
    notifyPayment(payment, updated, now);
    return collected;
}

// The message is put together now and sent once control returns to the event loop; a thread
// without a running event loop would not send it.
void FeeCollectionService::notifyPayment(const FeePayment& payment, const FeeLedger& updated, const QDateTime& at) {
    const QString message = QStringLiteral("Receipt %1: %2 via %3. Pending: %4.")
                                .arg(payment.receiptNumber, rupeeText(payment.amount), payment.paymentMode,
                                     rupeeText(updated.pendingAmount));
    // The notice never holds up the collection, and its failure does not change it.
    QTimer::singleShot(0, [documents = sources_.documents, updated, message, at, receipt = payment.receiptNumber] {
        // Everything used here was captured by value and this is not captured, so the lambda stays
        // valid even if the service is gone by then.
        const FailureOr<std::vector<FeeParentAccount>> parents = parentAccounts(documents, updated);
        if (!parents || parents->empty()) return;
        std::vector<FeeParentNotice> notices;
        for (const FeeParentAccount& parent : *parents)
            notices.push_back(FeeParentNotice{parent.userId, QStringLiteral("Fee payment received"), message});
        (void)notifyParents(documents, notices, updated, QStringLiteral("fee_payment"), at, receipt);
    });
}

// Grants the concession at once: the record is stored as approved, with the acting user's uid as
// approver, and the ledger's discount grows by the amount.
FailureOr<FeeConcessionRecord> FeeCollectionService::requestConcession(const FeeLedger& ledger, double percent,
                                                                       const QString& reason) {
    const std::optional<FeeCollectionActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed =
            requirePermission(actor ? std::optional<AppUser>(actor->user) : std::nullopt, AppPermission::feesManage);
        !allowed)
        return allowed.failure();
    if (!sources_.repository) return documentDatabaseUnavailable();

    const Money amount = engine_.applyConcession(ledger.totalAmount, percent);
    const FeeConcessionRecord record{sources_.newId(),
                                     ledger.schoolId,
                                     ledger.studentId,
                                     ledger.id,
                                     QStringLiteral("percentage"),
                                     percent,
                                     amount,
                                     reason,
                                     QStringLiteral("approved"),
                                     actor->user.uid};
    if (auto written = sources_.documents.collection(collections::feeConcessions).doc(record.id).set(record.toMap());
        !written)
        return failureOf(written.error());
    // applyDiscount receives the new total discount, not the addition: with 100 applied before and
    // 50 now, it gets 150.
    const FeeLedger updated = engine_.applyDiscount(ledger, ledger.discountApplied + amount);
    if (auto saved = sources_.repository->saveFeeLedger(updated); !saved) return saved.failure();
    log(actor, QStringLiteral("fee.concession"),
        QStringLiteral("%1 percentage %2 approved").arg(record.id, rupeesNumberText(amount)));
    return record;
}

FailureOr<Money> FeeCollectionService::applyLateFee(const FeeLedger& ledger, const QDateTime& dueDate) {
    const std::optional<FeeCollectionActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed =
            requirePermission(actor ? std::optional<AppUser>(actor->user) : std::nullopt, AppPermission::feesManage);
        !allowed)
        return allowed.failure();
    if (!sources_.repository) return documentDatabaseUnavailable();

    const Money base = ledger.pendingAmount.isPositive() ? ledger.pendingAmount : ledger.totalAmount;
    const Money fee = engine_.calculateLateFee(dueDate, base);
    // Leaves before a marker is written, so the same due date can still be fined later.
    if (!fee.isPositive()) return Money();

    // The marker of this ledger and due date and the fine on the stored ledger commit together: a second
    // late fee finds the marker, and a failed write leaves neither.
    const DocumentReference marker =
        sources_.documents.collection(collections::feeLateFees)
            .doc(ledger.schoolId + QLatin1Char('_') + ledger.id + QLatin1Char('_') + dayDigits(dueDate));
    const DocumentReference ledgerDocument = sources_.documents.collection(collections::feeLedgers).doc(ledger.id);
    bool alreadyApplied = false;
    std::optional<Failure> unreadableLedger;
    FeeLedger updated;
    const PlatformResult<void> made =
        sources_.documents.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
            // Cleared here, as alreadyApplied is set afresh below, so that nothing from an earlier
            // run of the body is taken for this run's outcome.
            unreadableLedger.reset();
            auto stored = transaction.get(marker);
            if (!stored) return stored.error();
            alreadyApplied = stored->exists();
            // Ends the transaction without an error and with nothing written; the failure is made
            // after it from alreadyApplied.
            if (alreadyApplied) return {};
            auto storedLedger = transaction.get(ledgerDocument);
            if (!storedLedger) return storedLedger.error();
            // The stored ledger is preferred, since the caller's copy may be older than a payment
            // or fine made meanwhile; the copy is the start only when no ledger document exists.
            FeeLedger current = ledger;
            if (storedLedger->exists()) {
                auto read = feeLedgerFromDocument(*storedLedger);
                if (!read) {
                    // The error returned below ends the transaction, while the original failure is
                    // kept here for the caller.
                    unreadableLedger = read.failure();
                    return PlatformError(errorCodes::failedPrecondition, read.failure().message);
                }
                current = std::move(*read);
            }
            // Worked out before current is moved from. applyFine gets the running total: 50 fined
            // before and 20 now pass 70.
            const Money totalFine = current.fineApplied + fee;
            updated = engine_.applyFine(std::move(current), totalFine);
            transaction.set(marker, DocumentMap{{QStringLiteral("schoolId"), ledger.schoolId},
                                                {QStringLiteral("ledgerId"), ledger.id},
                                                {QStringLiteral("studentId"), ledger.studentId},
                                                {QStringLiteral("dueDate"), calendarDateText(dueDate)},
                                                {QStringLiteral("amount"), fee.rupees()},
                                                {QStringLiteral("appliedAt"), isoDateTimeText(sources_.clock->now())}});
            transaction.set(ledgerDocument, feeLedgerToDocument(updated));
            return {};
        });
    // Tested before made, which has failed too in this case but carries only the converted error.
    if (unreadableLedger) return *unreadableLedger;
    if (!made) return failureOf(made.error());
    if (alreadyApplied)
        return ServerFailure(QStringLiteral("Late fee already applied for ") + calendarDateText(dueDate));

    // The stored ledger has the fine; this brings a local copy in step.
    (void)sources_.repository->saveFeeLedger(updated);
    log(actor, QStringLiteral("fee.late_fee"), QStringLiteral("%1 fine=%2").arg(ledger.id, rupeesNumberText(fee)));
    return fee;
}

// Unlike the notice after a payment, a reminder is sent within the call and reports its outcome:
// no linked parent, a failed lookup and a failed write are each a failure.
FailureOr<void> FeeCollectionService::sendDueReminder(const FeeLedger& ledger, const QDateTime& dueDate) {
    const std::optional<FeeCollectionActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed =
            requirePermission(actor ? std::optional<AppUser>(actor->user) : std::nullopt, AppPermission::feesCollect);
        !allowed)
        return allowed.failure();
    const FailureOr<std::vector<FeeParentAccount>> parents = parentAccounts(sources_.documents, ledger);
    if (!parents) return parents.failure();
    if (parents->empty()) return ServerFailure(QStringLiteral("No parent account linked to this student"));
    const FeeReminderWording wording = FeeReminderWording::of(sources_.documents, ledger, dueDate);
    std::vector<FeeParentNotice> notices;
    for (const FeeParentAccount& parent : *parents) {
        RenderedMessage words = wording.forParent(parent.name);
        notices.push_back(FeeParentNotice{parent.userId, std::move(words.subject), std::move(words.body)});
    }
    if (auto sent = notifyParents(sources_.documents, notices, ledger, QStringLiteral("fee_due_reminder"),
                                  sources_.clock->now(), QString());
        !sent)
        return failureOf(sent.error());
    log(actor, QStringLiteral("fee.due_reminder"), ledger.id);
    return {};
}

// Does nothing without an actor or an audit logger. The logger's result is dropped, so a failed
// audit entry does not fail an operation that is already stored.
void FeeCollectionService::log(const std::optional<FeeCollectionActor>& actor, const QString& action,
                               const QString& details) const {
    if (!actor || !sources_.audit) return;
    (void)sources_.audit->log(action, details, QStringLiteral("fees"), userRoleString(actor->user.role),
                              actor->schoolId, actor->user.uid);
}

} // namespace morvik
