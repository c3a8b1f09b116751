/*
 * Reads fee records from the document database and writes payments and ledgers in transactions.
 * Reads of ledgers and payments first ask `ownStudentIds`, whose answer is either no list, meaning
 * the whole school, or a list that narrows what is read to those students. Reads by academic year
 * run once for each form of the year's name and join the results. A payment goes through
 * `writeAndApply`, which stores it and updates its ledger together, and the accounting post starts
 * only after that commit. A saved ledger goes through `writeLedgerKeepingPaid`, so that payments
 * stay the source of the paid amount.
 */
#include "app/features/fees/data/fee_repository_impl.h"

#include "app/core/registers/checked_transaction.h"
#include "app/core/registers/cloud_register.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/academic_session.h"
#include "app/core/utils/money_text.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/fees/data/fee_collections.h"

#include <initializer_list>
#include <iterator>
#include <utility>

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");
const QString academicYearField = QStringLiteral("academicYear");
const QString studentIdField = QStringLiteral("studentId");
const QString ledgerIdField = QStringLiteral("ledgerId");

// A figure of a document to the nearest paisa: 0 when absent or null, the failure when it is present
// but no number.
FailureOr<Money> figure(const DocumentSnapshot& document, const char* key) {
    const DocumentValue value = document.get(QString::fromLatin1(key));
    if (value.isNull()) return Money();
    if (!value.isNumber())
        return serverWrongFieldFailure(
            WrongField{QString::fromLatin1(key), FieldKind::number, DocumentValue::typeName(value.type())});
    return Money::fromRupees(value.toNumber());
}

// A fee register, read with the school each call names in the list's filters; who reads it is left to
// the access rules (and the caller's own students), and its writes are this repository's transactions.
template <class Record>
CloudRegister<Record> feeRegister(const DocumentDatabase& database, const QString& collection,
                                  FailureOr<Record> (*fromDocument)(const DocumentSnapshot&)) {
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.checksWriters = false;
    rules.listScope = ListScope::queryFilters;
    rules.byIdSchoolCheck = ByIdSchoolCheck::accessRules;
    rules.archivable = false;
    rules.stampsTimes = false;
    rules.cutStopsReading = true;
    return CloudRegister<Record>(database, {}, {.rules = std::move(rules), .fromDocument = fromDocument});
}

// A list of the records whose fields hold these texts.
CloudRegisterListQuery feeQuery(std::initializer_list<std::pair<QString, QString>> fieldTexts) {
    CloudRegisterListQuery query;
    for (const auto& [field, text] : fieldTexts)
        query.equalTo.emplace_back(field, DocumentValue(text));
    return query;
}

// The two overloads let the templates below join either kind of list with the same call.
template <class Record> void appendFeeList(std::vector<Record>& list, std::vector<Record>&& more) {
    std::move(more.begin(), more.end(), std::back_inserter(list));
}

// `unreadable` is carried over too, so a list joined from several reads still tells what each of
// them left out.
template <class Record> void appendFeeList(ReadableRecords<Record>& list, ReadableRecords<Record>&& more) {
    appendFeeList(list.records, std::move(more.records));
    list.unreadable += more.unreadable;
}

// The list the query selects, read by `read` (a register's list or its readable list): all of them when
// the caller reads school-wide, else those of each of the caller's own students in turn.
template <class List, class Read>
FailureOr<List> feeRecordsInReach(Read read, const CloudRegisterListQuery& query,
                                  const std::optional<QStringList>& ownStudentIds) {
    // No value and an empty list are opposite cases: no value runs the query as it stands, while
    // an empty list runs no query and gives an empty result.
    if (!ownStudentIds) return read(query);
    List records;
    for (const QString& studentId : *ownStudentIds) {
        CloudRegisterListQuery ofStudent = query;
        // The student is added to the caller's filters, not put in their place. For students A and
        // B the query runs once with A and once with B, and a record names one student, so it
        // cannot appear twice.
        ofStudent.equalTo.emplace_back(studentIdField, DocumentValue(studentId));
        FailureOr<List> found = read(ofStudent);
        // One failed read fails the whole list; what was gathered before it is dropped, so a
        // caller never takes a partial list for a full one.
        if (!found) return found.failure();
        appendFeeList(records, std::move(*found));
    }
    return records;
}

// Form for callers who want the plain list: the record type follows from the register, and its
// `list` becomes the reader.
template <class Record>
FailureOr<std::vector<Record>> feeRecordsInReach(const CloudRegister<Record>& fees, const CloudRegisterListQuery& query,
                                                 const std::optional<QStringList>& ownStudentIds) {
    return feeRecordsInReach<std::vector<Record>>([&fees](const CloudRegisterListQuery& q) { return fees.list(q); },
                                                  query, ownStudentIds);
}

// The list of an academic year under each name it goes by ("2026-27", "2026-2027"), one read each.
template <class List, class ReadOfName>
FailureOr<List> feeRecordsOfYear(const QString& academicYear, ReadOfName readOfName) {
    List records;
    // A document holds one form of its year's name, so reads under different names do not return
    // it twice. As above, the first failure ends the whole read.
    for (const QString& name : academicYearNameForms(academicYear)) {
        FailureOr<List> found = readOfName(name);
        if (!found) return found.failure();
        appendFeeList(records, std::move(*found));
    }
    return records;
}

// The step of a transaction that found a record it cannot read: the transaction ends without writing.
PlatformError unreadable(const Failure& failure) {
    return PlatformError(errorCodes::failedPrecondition, failure.message);
}

// The ledger fields a payment changes. They are written with `update`, so the ledger's other
// fields stay as stored.
DocumentMap paidFigures(const FeeLedger& ledger) {
    return DocumentMap{{QStringLiteral("paidAmount"), ledger.paidAmount.rupees()},
                       {QStringLiteral("pendingAmount"), ledger.pendingAmount.rupees()},
                       {QStringLiteral("status"), ledger.status}};
}

} // namespace

// The result is dropped: the payment is already committed here, and a posting that fails does not
// turn it into a failure for the caller.
void postFeePaymentToLedger(const std::shared_ptr<AccountingPostingService>& posting, const FeePayment& payment) {
    if (!posting) return;
    (void)posting->postFeePayment(FeePaymentPosting{payment.schoolId, payment.id, payment.amount, payment.paymentMode,
                                                    QStringLiteral("Fee payment ") + payment.id});
}

// The clock is kept by reference, so it must outlive the repository.
FeeRepositoryImpl::FeeRepositoryImpl(DocumentDatabase database, std::shared_ptr<AccountingPostingService> posting,
                                     const Clock& clock, RegisterAccessSources access)
    : database_(std::move(database)), posting_(std::move(posting)), clock_(clock), access_(std::move(access)) {}

// Gives no value for a school-wide reader, a list for a reader of own students, and a failure for
// a user with neither permission. `feesView` is tested before the role, so a parent or student who
// also holds it reads school-wide.
FailureOr<std::optional<QStringList>> FeeRepositoryImpl::ownStudentIds() const {
    if (!access_.currentUser) return std::optional<QStringList>();
    const std::optional<AppUser> user = access_.currentUser();
    if (user && user->hasPermission(AppPermission::feesView)) return std::optional<QStringList>();
    if (auto allowed = requirePermission(user, AppPermission::feesViewOwn); !allowed) return allowed.failure();
    // A student's account id is used directly as the student id, so no document is read.
    if (user->role == UserRole::student) return std::optional<QStringList>(QStringList{user->uid});
    // Any other role with only `feesViewOwn` has no students of its own: it gets empty results,
    // not a failure.
    if (user->role != UserRole::parent) return std::optional<QStringList>(QStringList());
    auto parent = database_.collection(collections::parents).doc(user->uid).get();
    if (!parent) {
        // A parent document that is denied or not found means no linked students. Other errors are
        // returned, so that a lost connection does not look like a parent without children.
        if (parent.error().code() == errorCodes::permissionDenied || parent.error().code() == errorCodes::notFound)
            return std::optional<QStringList>(QStringList());
        return failureOf(parent.error());
    }
    QStringList ids;
    const DocumentValue linked = parent->exists() ? parent->get(QStringLiteral("linkedStudentIds")) : DocumentValue();
    // Repeats must go, because the list is read student by student and a repeated id would return
    // the same records twice. For example "s1", "", "s1" becomes just "s1".
    for (const DocumentValue& id : linked.toList())
        if (id.isText() && !id.toText().isEmpty() && !ids.contains(id.toText())) ids << id.toText();
    return std::optional<QStringList>(std::move(ids));
}

FailureOr<std::vector<FeeStructure>> FeeRepositoryImpl::getFeeStructures(const QString& schoolId,
                                                                         const QString& academicYear) {
    const auto structures = feeRegister<FeeStructure>(database_, collections::feeStructures, feeStructureFromDocument);
    return feeRecordsOfYear<std::vector<FeeStructure>>(academicYear, [&](const QString& year) {
        return structures.list(feeQuery({{schoolIdField, schoolId}, {academicYearField, year}}));
    });
}

// Keeps only the readable records; a caller who must know that some were left out needs
// `getStudentLedgerList`.
FailureOr<std::vector<FeeLedger>> FeeRepositoryImpl::getStudentLedgers(const QString& schoolId,
                                                                       const QString& academicYear) {
    auto list = getStudentLedgerList(schoolId, academicYear);
    if (!list) return list.failure();
    return std::move(list->records);
}

FailureOr<ReadableRecords<FeeLedger>> FeeRepositoryImpl::getStudentLedgerList(const QString& schoolId,
                                                                              const QString& academicYear) {
    // Resolved once, before the loop over year names, so a parent's document is read a single
    // time. With two names and three linked students the ledgers then take six queries.
    auto own = ownStudentIds();
    if (!own) return own.failure();
    const auto ledgers = feeRegister<FeeLedger>(database_, collections::feeLedgers, feeLedgerFromDocument);
    const auto readable = [&ledgers](const CloudRegisterListQuery& query) { return ledgers.listReadable(query); };
    return feeRecordsOfYear<ReadableRecords<FeeLedger>>(academicYear, [&](const QString& year) {
        return feeRecordsInReach<ReadableRecords<FeeLedger>>(
            readable, feeQuery({{schoolIdField, schoolId}, {academicYearField, year}}), *own);
    });
}

FailureOr<std::optional<FeeLedger>>
FeeRepositoryImpl::getLedgerForStudent(const QString& schoolId, const QString& studentId, const QString& academicYear) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    // Another student's ledger is answered like one that does not exist, before any ledger is
    // read.
    if (*own && !(*own)->contains(studentId)) return std::optional<FeeLedger>();
    const auto ledgers = feeRegister<FeeLedger>(database_, collections::feeLedgers, feeLedgerFromDocument);
    // The first name that finds a ledger ends the search; the remaining forms are tried only while
    // nothing is found.
    for (const QString& year : academicYearNameForms(academicYear)) {
        CloudRegisterListQuery query =
            feeQuery({{schoolIdField, schoolId}, {studentIdField, studentId}, {academicYearField, year}});
        query.limit = 1;
        auto found = ledgers.list(query);
        if (!found) return found.failure();
        if (!found->empty()) return std::optional<FeeLedger>(std::move(found->front()));
    }
    return std::optional<FeeLedger>();
}

FailureOr<std::vector<FeePayment>> FeeRepositoryImpl::getPayments(const QString& schoolId, const QString& ledgerId) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    auto payments =
        feeRecordsInReach(feeRegister<FeePayment>(database_, collections::feePayments, feePaymentFromDocument),
                          feeQuery({{schoolIdField, schoolId}, {ledgerIdField, ledgerId}}), *own);
    // Sorted after joining, since the lists of several students simply follow one another.
    if (payments) sortNewestFirst(*payments);
    return payments;
}

// Makes all its checks on what the transaction itself reads and queues the writes only after they
// pass. If 1000 is pending and two desks each take 1000, the second commit finds 0 pending and is
// refused under `refuseOverPending`.
FailureOr<bool> FeeRepositoryImpl::writeAndApply(const DocumentDatabase& database, const FeePayment& payment,
                                                 PendingCheck check) {
    const DocumentReference paymentDocument = database.collection(collections::feePayments).doc(payment.id);
    const DocumentReference ledgerDocument = database.collection(collections::feeLedgers).doc(payment.ledgerId);
    bool written = false;
    auto committed = runCheckedTransaction(database, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // Reset on each run, because a transaction may run its function again. A `true` left from
        // an abandoned run would otherwise survive a run that finds the payment stored, and the
        // caller would post it a second time.
        written = false;
        auto stored = checked.get(paymentDocument);
        if (!stored) return stored.error();
        // The payment id makes repeating harmless: a second attempt ends here as a success, before
        // the ledger is read or changed.
        if (stored->exists()) return {};
        std::optional<FeeLedger> ledger;
        // A payment without a ledger id, or whose ledger does not exist, is stored on its own,
        // with no pending amount to check and no ledger to update.
        if (!payment.ledgerId.isEmpty()) {
            auto ledgerSnapshot = checked.get(ledgerDocument);
            if (!ledgerSnapshot) return ledgerSnapshot.error();
            if (ledgerSnapshot->exists()) {
                auto read = feeLedgerFromDocument(*ledgerSnapshot);
                if (!read) return checked.refuse(read.failure());
                if (read->schoolId != payment.schoolId)
                    return checked.refuse(NotFoundFailure(QStringLiteral("Fee ledger not found")));
                // What another desk collected meanwhile counts: the ledger is read as this commit finds it,
                // its pending amount derived as every payment derives it.
                const Money pending = withEngineFigures(*read).pendingAmount;
                if (check == PendingCheck::refuseOverPending && payment.amount > pending)
                    return checked.refuse(
                        ServerFailure(QStringLiteral("Amount exceeds the pending ") + moneyText(pending)));
                ledger = withPaymentApplied(std::move(*read), payment.amount);
            }
        }
        checked.writes().set(paymentDocument, feePaymentToDocument(payment));
        if (ledger) checked.writes().update(ledgerDocument, paidFigures(*ledger));
        written = true;
        return {};
    });
    if (!committed) return committed.failure();
    return written;
}

// The caller's ledger may have been loaded before the latest payment. If it says 0 paid while the
// document holds 2000, then 2000 is written and the derived figures follow from that.
FailureOr<void> FeeRepositoryImpl::writeLedgerKeepingPaid(const DocumentDatabase& database, const FeeLedger& ledger) {
    const DocumentReference document = database.collection(collections::feeLedgers).doc(ledger.id);
    // Carries the detailed failure out of the transaction, whose own result holds only a platform
    // error. It is cleared at the start of each run so that a failure from an earlier run cannot
    // hide a later success.
    std::optional<Failure> fault;
    auto committed = database.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        fault.reset();
        auto stored = transaction.get(document);
        if (!stored) return stored.error();
        FeeLedger written = ledger;
        if (stored->exists()) {
            // Only this field of the stored document is read, so a fault in another field does not
            // block the save. An absent amount counts as zero, but one of a wrong type stops the
            // write, as replacing it would lose what was paid.
            const DocumentValue paid = stored->get(QStringLiteral("paidAmount"));
            if (!paid.isNull() && !paid.isNumber()) {
                fault = serverWrongFieldFailure(
                    WrongField{QStringLiteral("paidAmount"), FieldKind::number, DocumentValue::typeName(paid.type())});
                return unreadable(*fault);
            }
            written.paidAmount = paid.isNull() ? Money() : Money::fromRupees(paid.toNumber());
            // Must follow the change of `paidAmount`, because the derived figures are worked out
            // from it.
            written = withEngineFigures(std::move(written));
        }
        transaction.set(document, feeLedgerToDocument(written));
        return {};
    });
    // Tested before `committed`, which has failed as well in this case but without the field's
    // details.
    if (fault) return *fault;
    return asFailureOr(committed);
}

FailureOr<void> FeeRepositoryImpl::recordPayment(const FeePayment& payment) {
    auto written = writeAndApply(database_, payment, PendingCheck::refuseOverPending);
    if (!written) return written.failure();
    // Posts only a payment that this call wrote. Recording the same payment again still succeeds
    // but starts no second post.
    if (*written) postFeePaymentToLedger(posting_, payment);
    return {};
}

FailureOr<void> FeeRepositoryImpl::saveFeeLedger(const FeeLedger& ledger) {
    return writeLedgerKeepingPaid(database_, ledger);
}

// Mixes two scopes: the ledger totals belong to the academic year, while today's and the month's
// collections go by payment date whatever the year. A payment made this month on last year's
// ledger therefore counts in the monthly figure but not in `totalCollected`.
FailureOr<FeeDashboardMetrics> FeeRepositoryImpl::getDashboardMetrics(const QString& schoolId,
                                                                      const QString& academicYear) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    // A reader of own students gets an empty set of figures, not a failure.
    if (*own) return FeeDashboardMetrics(Json::object());

    // The ledgers the list shows: one that cannot be read is marked there and counted in neither.
    const auto ledgers = feeRegister<FeeLedger>(database_, collections::feeLedgers, feeLedgerFromDocument);
    Money totalCollected;
    Money totalPending;
    qint64 defaulters = 0;
    for (const QString& year : academicYearNameForms(academicYear)) {
        auto ofYear = ledgers.listReadable(feeQuery({{schoolIdField, schoolId}, {academicYearField, year}}));
        if (!ofYear) return ofYear.failure();
        for (const FeeLedger& ledger : ofYear->records) {
            totalCollected += ledger.paidAmount;
            totalPending += ledger.pendingAmount;
            // Anything still pending makes a ledger count here; neither its status nor a due date
            // is looked at.
            if (ledger.pendingAmount.isPositive()) ++defaulters;
        }
    }

    // Days and months begin at local midnight. At 10:00 on 15 March, `today` is 15 March 00:00 and
    // `monthStart` is 1 March 00:00. The month's start is never later than today's, so one query
    // serves both sums.
    const QDateTime now = clock_.now().toLocalTime();
    const QDateTime today = now.date().startOfDay();
    const QDateTime monthStart = QDate(now.date().year(), now.date().month(), 1).startOfDay();
    const Timestamp todayStamp = Timestamp::fromDateTime(today);
    auto payments = database_.collection(collections::feePayments)
                        .whereEqualTo(schoolIdField, schoolId)
                        .whereGreaterThanOrEqualTo(QStringLiteral("paymentDate"), Timestamp::fromDateTime(monthStart))
                        .get();
    if (!payments) return failureOf(payments.error());
    Money monthly;
    Money todayTotal;
    for (const DocumentSnapshot& payment : *payments) {
        auto amount = figure(payment, "amount");
        // Stricter than the ledgers above: one payment with an unusable amount or date fails all
        // the figures, while an absent amount just adds zero.
        if (!amount) return amount.failure();
        const DocumentValue date = payment.get(QStringLiteral("paymentDate"));
        if (!date.isTimestamp())
            return serverWrongFieldFailure(
                WrongField{QStringLiteral("paymentDate"), FieldKind::time, DocumentValue::typeName(date.type())});
        monthly += *amount;
        // A payment stamped exactly at midnight belongs to the new day. There is no upper end, so
        // a payment dated later than today counts in both sums.
        if (!(date.toTimestamp() < todayStamp)) todayTotal += *amount;
    }
    // The sums are kept as `Money` and become rupee numbers only here, so rounding does not build
    // up while adding.
    return FeeDashboardMetrics{{"todayCollection", todayTotal.rupees()},
                               {"monthlyCollection", monthly.rupees()},
                               {"totalPending", totalPending.rupees()},
                               {"totalCollected", totalCollected.rupees()},
                               {"defaultersCount", defaulters}};
}

} // namespace morvik
