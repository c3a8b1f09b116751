#include "app/features/fees/data/fee_repository_impl.h"

#include "app/core/session/require_permission.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");
const QString academicYearField = QStringLiteral("academicYear");
const QString studentIdField = QStringLiteral("studentId");
const QString ledgerIdField = QStringLiteral("ledgerId");

// A figure of a document: 0 when absent or null, the failure when it is present but no number.
FailureOr<double> figure(const DocumentSnapshot& document, const char* key) {
    const DocumentValue value = document.get(QString::fromLatin1(key));
    if (value.isNull()) return 0.0;
    if (!value.isNumber())
        return serverWrongFieldFailure(
            WrongField{QString::fromLatin1(key), FieldKind::number, DocumentValue::typeName(value.type())});
    return value.toNumber();
}

template <class Record, class Read>
FailureOr<std::vector<Record>> readAll(const PlatformResult<QuerySnapshot>& snapshot, Read read) {
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto record = read(document);
        if (!record) return record.failure();
        records.push_back(std::move(*record));
    }
    return records;
}

FailureOr<std::vector<FeeLedger>> readLedgers(const Query& query) {
    return readAll<FeeLedger>(query.get(), [](const DocumentSnapshot& d) { return feeLedgerFromDocument(d); });
}

FailureOr<std::vector<FeePayment>> readPayments(const Query& query) {
    return readAll<FeePayment>(query.get(), [](const DocumentSnapshot& d) { return feePaymentFromDocument(d); });
}

// The step of a transaction that found a record it cannot read: the transaction ends without writing.
PlatformError unreadable(const Failure& failure) {
    return PlatformError(errorCodes::failedPrecondition, failure.message);
}

DocumentMap paidFigures(const FeeLedger& ledger) {
    return DocumentMap{{QStringLiteral("paidAmount"), ledger.paidAmount},
                       {QStringLiteral("pendingAmount"), ledger.pendingAmount},
                       {QStringLiteral("status"), ledger.status}};
}

} // namespace

void postFeePaymentToLedger(const std::shared_ptr<AccountingPostingService>& posting, const FeePayment& payment) {
    if (!posting) return;
    (void)posting->postFeePayment(FeePaymentPosting{payment.schoolId, payment.id, payment.amount, payment.paymentMode,
                                                    QStringLiteral("Fee payment ") + payment.id});
}

FeeRepositoryImpl::FeeRepositoryImpl(DocumentDatabase database, std::shared_ptr<AccountingPostingService> posting,
                                     const Clock& clock, RegisterAccessSources access)
    : database_(std::move(database)), posting_(std::move(posting)), clock_(clock), access_(std::move(access)) {}

FailureOr<std::optional<QStringList>> FeeRepositoryImpl::ownStudentIds() const {
    if (!access_.currentUser) return std::optional<QStringList>();
    const std::optional<AppUser> user = access_.currentUser();
    if (user && user->hasPermission(AppPermission::feesView)) return std::optional<QStringList>();
    if (auto allowed = requirePermission(user, AppPermission::feesViewOwn); !allowed) return allowed.failure();
    if (user->role == UserRole::student) return std::optional<QStringList>(QStringList{user->uid});
    if (user->role != UserRole::parent) return std::optional<QStringList>(QStringList());
    auto parent = database_.collection(collections::parents).doc(user->uid).get();
    if (!parent) {
        if (parent.error().code() == errorCodes::permissionDenied || parent.error().code() == errorCodes::notFound)
            return std::optional<QStringList>(QStringList());
        return failureOf(parent.error());
    }
    QStringList ids;
    const DocumentValue linked = parent->exists() ? parent->get(QStringLiteral("linkedStudentIds")) : DocumentValue();
    for (const DocumentValue& id : linked.toList())
        if (id.isText() && !id.toText().isEmpty() && !ids.contains(id.toText())) ids << id.toText();
    return std::optional<QStringList>(std::move(ids));
}

FailureOr<std::vector<FeeStructure>> FeeRepositoryImpl::getFeeStructures(const QString& schoolId,
                                                                         const QString& academicYear) {
    const Query query = database_.collection(collections::feeStructures)
                            .whereEqualTo(schoolIdField, schoolId)
                            .whereEqualTo(academicYearField, academicYear);
    return readAll<FeeStructure>(query.get(), [](const DocumentSnapshot& d) { return feeStructureFromDocument(d); });
}

FailureOr<std::vector<FeeLedger>> FeeRepositoryImpl::getStudentLedgers(const QString& schoolId,
                                                                       const QString& academicYear) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    const Query year = database_.collection(collections::feeLedgers)
                           .whereEqualTo(schoolIdField, schoolId)
                           .whereEqualTo(academicYearField, academicYear);
    if (!*own) return readLedgers(year);
    std::vector<FeeLedger> ledgers;
    for (const QString& studentId : **own) {
        auto found = readLedgers(year.whereEqualTo(studentIdField, studentId));
        if (!found) return found.failure();
        for (FeeLedger& ledger : *found)
            ledgers.push_back(std::move(ledger));
    }
    return ledgers;
}

FailureOr<std::optional<FeeLedger>>
FeeRepositoryImpl::getLedgerForStudent(const QString& schoolId, const QString& studentId, const QString& academicYear) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    if (*own && !(*own)->contains(studentId)) return std::optional<FeeLedger>();
    auto found = readLedgers(database_.collection(collections::feeLedgers)
                                 .whereEqualTo(schoolIdField, schoolId)
                                 .whereEqualTo(studentIdField, studentId)
                                 .whereEqualTo(academicYearField, academicYear)
                                 .limit(1));
    if (!found) return found.failure();
    if (found->empty()) return std::optional<FeeLedger>();
    return std::optional<FeeLedger>(std::move(found->front()));
}

FailureOr<std::vector<FeePayment>> FeeRepositoryImpl::getPayments(const QString& schoolId, const QString& ledgerId) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    const Query ledger = database_.collection(collections::feePayments)
                             .whereEqualTo(schoolIdField, schoolId)
                             .whereEqualTo(ledgerIdField, ledgerId);
    std::vector<FeePayment> payments;
    if (!*own) {
        auto found = readPayments(ledger);
        if (!found) return found.failure();
        payments = std::move(*found);
    } else {
        for (const QString& studentId : **own) {
            auto found = readPayments(ledger.whereEqualTo(studentIdField, studentId));
            if (!found) return found.failure();
            for (FeePayment& payment : *found)
                payments.push_back(std::move(payment));
        }
    }
    sortNewestFirst(payments);
    return payments;
}

FailureOr<bool> FeeRepositoryImpl::writeAndApply(const DocumentDatabase& database, const FeePayment& payment) {
    const DocumentReference paymentDocument = database.collection(collections::feePayments).doc(payment.id);
    const DocumentReference ledgerDocument = database.collection(collections::feeLedgers).doc(payment.ledgerId);
    bool written = false;
    std::optional<Failure> fault;
    auto committed = database.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        written = false;
        fault.reset();
        auto stored = transaction.get(paymentDocument);
        if (!stored) return stored.error();
        if (stored->exists()) return {};
        std::optional<FeeLedger> ledger;
        if (!payment.ledgerId.isEmpty()) {
            auto ledgerSnapshot = transaction.get(ledgerDocument);
            if (!ledgerSnapshot) return ledgerSnapshot.error();
            if (ledgerSnapshot->exists()) {
                auto read = feeLedgerFromDocument(*ledgerSnapshot);
                if (!read) {
                    fault = read.failure();
                    return unreadable(read.failure());
                }
                ledger = withPaymentApplied(std::move(*read), payment.amount);
            }
        }
        transaction.set(paymentDocument, feePaymentToDocument(payment));
        if (ledger) transaction.update(ledgerDocument, paidFigures(*ledger));
        written = true;
        return {};
    });
    if (fault) return *fault;
    if (!committed) return failureOf(committed.error());
    return written;
}

FailureOr<void> FeeRepositoryImpl::writeLedgerKeepingPaid(const DocumentDatabase& database, const FeeLedger& ledger) {
    const DocumentReference document = database.collection(collections::feeLedgers).doc(ledger.id);
    std::optional<Failure> fault;
    auto committed = database.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        fault.reset();
        auto stored = transaction.get(document);
        if (!stored) return stored.error();
        FeeLedger written = ledger;
        if (stored->exists()) {
            const DocumentValue paid = stored->get(QStringLiteral("paidAmount"));
            if (!paid.isNull() && !paid.isNumber()) {
                fault = serverWrongFieldFailure(
                    WrongField{QStringLiteral("paidAmount"), FieldKind::number, DocumentValue::typeName(paid.type())});
                return unreadable(*fault);
            }
            written.paidAmount = paid.isNull() ? 0 : paid.toNumber();
            written = withEngineFigures(std::move(written));
        }
        transaction.set(document, feeLedgerToDocument(written));
        return {};
    });
    if (fault) return *fault;
    return asFailureOr(committed);
}

FailureOr<void> FeeRepositoryImpl::recordPayment(const FeePayment& payment) {
    auto written = writeAndApply(database_, payment);
    if (!written) return written.failure();
    if (*written) postFeePaymentToLedger(posting_, payment);
    return {};
}

FailureOr<void> FeeRepositoryImpl::saveFeeLedger(const FeeLedger& ledger) {
    return writeLedgerKeepingPaid(database_, ledger);
}

FailureOr<FeeDashboardMetrics> FeeRepositoryImpl::getDashboardMetrics(const QString& schoolId,
                                                                      const QString& academicYear) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    if (*own) return FeeDashboardMetrics(Json::object());

    auto ledgers = database_.collection(collections::feeLedgers)
                       .whereEqualTo(schoolIdField, schoolId)
                       .whereEqualTo(academicYearField, academicYear)
                       .get();
    if (!ledgers) return failureOf(ledgers.error());
    double totalCollected = 0;
    double totalPending = 0;
    qint64 defaulters = 0;
    for (const DocumentSnapshot& ledger : *ledgers) {
        auto paid = figure(ledger, "paidAmount");
        if (!paid) return paid.failure();
        auto pending = figure(ledger, "pendingAmount");
        if (!pending) return pending.failure();
        totalCollected += *paid;
        totalPending += *pending;
        if (*pending > 0) ++defaulters;
    }

    const QDateTime now = clock_.now().toLocalTime();
    const QDateTime today = now.date().startOfDay();
    const QDateTime monthStart = QDate(now.date().year(), now.date().month(), 1).startOfDay();
    const Timestamp todayStamp = Timestamp::fromDateTime(today);
    auto payments = database_.collection(collections::feePayments)
                        .whereEqualTo(schoolIdField, schoolId)
                        .whereGreaterThanOrEqualTo(QStringLiteral("paymentDate"), Timestamp::fromDateTime(monthStart))
                        .get();
    if (!payments) return failureOf(payments.error());
    double monthly = 0;
    double todayTotal = 0;
    for (const DocumentSnapshot& payment : *payments) {
        auto amount = figure(payment, "amount");
        if (!amount) return amount.failure();
        const DocumentValue date = payment.get(QStringLiteral("paymentDate"));
        if (!date.isTimestamp())
            return serverWrongFieldFailure(
                WrongField{QStringLiteral("paymentDate"), FieldKind::time, DocumentValue::typeName(date.type())});
        monthly += *amount;
        if (!(date.toTimestamp() < todayStamp)) todayTotal += *amount;
    }
    return FeeDashboardMetrics{{"todayCollection", todayTotal},
                               {"monthlyCollection", monthly},
                               {"totalPending", totalPending},
                               {"totalCollected", totalCollected},
                               {"defaultersCount", defaulters}};
}

} // namespace morvik
