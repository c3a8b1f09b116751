/*
 * Voids a school's payslips of one month as a small state machine that the caller drives by
 * calling `step` until it returns true. Payslips flow from the paged query into a queue, from
 * there into write batches, and the run ids gathered on the way decide which vouchers are reversed
 * at the end. A failed read or commit ends the work at once, so reversals start only after every
 * queued payslip has been committed.
 */
#include "app/features/hr/data/payroll_period_void.h"

#include "app/core/utils/field_reader.h"
#include "app/core/utils/money.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/hr/data/payroll_documents.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

const QString payrollVoidStatus = QStringLiteral("void");

} // namespace

// The clock is kept by reference and must outlive this object.
PayrollPeriodVoid::PayrollPeriodVoid(const DocumentDatabase& database,
                                     std::shared_ptr<AccountingPostingService> posting,
                                     std::optional<HrLocalCache> copies, const Clock& clock, const QString& schoolId,
                                     int month, int year)
    : database_(database), posting_(std::move(posting)), copies_(std::move(copies)), clock_(clock), schoolId_(schoolId),
      pages_(database.collection(collections::hrPayslips)
                 .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                 .whereEqualTo(QStringLiteral("month"), month)
                 .whereEqualTo(QStringLiteral("year"), year)) {}

bool PayrollPeriodVoid::step() {
    if (over_) return true;
    // A full batch goes first, so that no more than a batch and a page wait at once.
    if (qsizetype(pending_.size()) >= batchSize || (pages_.finished() && !pending_.empty()))
        commitBatch();
    else if (!pages_.finished())
        readPage();
    else
        reverseNextRun();
    return over_;
}

void PayrollPeriodVoid::readPage() {
    const auto page = pages_.next();
    if (!page) return fail(page.error());
    for (const DocumentSnapshot& document : *page) {
        const DocumentValue status = document.get(QStringLiteral("status"));
        // Skipped before its run is noted, so a run enters `runs_` only through a payslip that
        // this void has to change.
        if (status.isText() && status.toText() == payrollVoidStatus) continue;
        std::optional<Payslip> record;
        if (copies_)
            if (FailureOr<Payslip> read = payslipFromDocument(document, clock_)) record = std::move(*read);
        // Queued even when the record could not be read: the void itself needs only the id, and
        // just the local copy is left out.
        pending_.emplace_back(document.id(), std::move(record));
        if (const DocumentValue run = document.get(QStringLiteral("runId")); run.isText() && !run.toText().isEmpty())
            runs_.insert(run.toText());
    }
}

void PayrollPeriodVoid::commitBatch() {
    const CollectionReference payslips = database_.collection(collections::hrPayslips);
    WriteBatch batch = database_.batch();
    std::vector<Payslip> voided;
    while (!pending_.empty() && batch.size() < batchSize) {
        auto& [id, record] = pending_.front();
        batch.update(payslips.doc(id), {{"status", payrollVoidStatus}, {"voidedAt", FieldValue::serverTimestamp()}});
        if (record) {
            record->status = payrollVoidStatus;
            voided.push_back(std::move(*record));
        }
        // Entries leave the queue before the commit. A failed commit does not put them back, which
        // is fine for the flow because the failure ends all further steps.
        pending_.pop_front();
    }
    const qsizetype written = batch.size();
    if (auto committed = batch.commit(); !committed) return fail(committed.error());
    // Added only after the commit succeeded, so a failed batch is not counted.
    voided_ += int(written);
    // The copies serve this machine's reports; failing to refresh them does not fail the void.
    if (copies_) (void)copies_->followPayslips(voided);
}

void PayrollPeriodVoid::reverseNextRun() {
    // Built once, on the first call; the optional tells "not built yet" from "all taken". Sorting
    // gives the unordered set a fixed order.
    if (!runsToReverse_) {
        runsToReverse_.emplace(runs_.begin(), runs_.end());
        runsToReverse_->sort();
    }
    // The end is noticed on a call of its own, so two runs take three steps.
    if (!posting_ || runsToReverse_->isEmpty()) {
        over_ = true;
        return;
    }
    const QString runId = runsToReverse_->takeFirst();
    // The reversal, like the posting, never fails the payroll step that starts it.
    const auto stored = database_.collection(collections::hrPayrollRuns).doc(runId).get();
    // A run that cannot be read is passed over, and the next step goes on with the following one.
    if (!stored || !stored->exists()) return;
    DocumentFieldReader reader(stored->data());
    // The amount comes from the run's stored total, not from the payslips voided here.
    const Money netTotal = Money::fromRupees(reader.number("netTotal"));
    if (!netTotal.isPositive()) return;
    (void)posting_->postPayrollReversal(
        PayrollPosting{schoolId_, runId, int(reader.integer("month", 1)), int(reader.integer("year")), netTotal});
}

void PayrollPeriodVoid::fail(const PlatformError& error) {
    failure_ = ServerFailure(error.message());
    over_ = true;
}

FailureOr<int> PayrollPeriodVoid::result() const {
    if (failure_) return *failure_;
    return voided_;
}

} // namespace morvik
