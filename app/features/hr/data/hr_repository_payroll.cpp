/*
 * Runs and voids a school's monthly payroll, and stores and reads its salary structures and
 * payslips. processPayroll makes its refusals first, then gives a PayrollRunSteps to
 * stepPerTurnFuture, whose step function does one read or write at a time and whose result
 * function is asked for the outcome. The run moves through reading attendance, voiding, reserving
 * an id, writing payslips and completing; a failure that is not deliberately ignored ends it
 * early. Runs and voids share one under-way flag, so neither starts while the other is kept.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/session/require_permission.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/hr/data/payroll_attendance_read.h"
#include "app/features/hr/data/payroll_documents.h"
#include "app/features/hr/data/payroll_engine.h"
#include "app/features/hr/data/payroll_period_void.h"

#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

#include <algorithm>

namespace morvik {

namespace {

using PayrollSummaries = PayrollAttendanceRead::Summaries;

// A refusal is known at once, but callers expect a future, so it is wrapped in one that is already
// finished.
template <class T> QFuture<FailureOr<T>> refusedPayrollStep(const Failure& failure) {
    return QtFuture::makeReadyFuture(FailureOr<T>(failure));
}

// A repository's payroll marked under way while this lives (while the steps of a run or void are kept).
class PayrollUnderWay {
public:
    // The flag is shared rather than borrowed, so clearing it stays valid even if the repository
    // that made it has gone by then.
    explicit PayrollUnderWay(std::shared_ptr<bool> flag) : flag_(std::move(flag)) { *flag_ = true; }
    ~PayrollUnderWay() { *flag_ = false; }
    // A copy would clear the flag as soon as either of the two was destroyed, while the other
    // still stood for work under way.
    PayrollUnderWay(const PayrollUnderWay&) = delete;
    PayrollUnderWay& operator=(const PayrollUnderWay&) = delete;

private:
    std::shared_ptr<bool> flag_;
};

Failure payrollAlreadyUnderWay() {
    return ServerFailure(QStringLiteral("A payroll run or void is already under way"));
}

} // namespace

// One run after its refusals, a step per turn: every read of the month's attendance, then the void of the
// month's earlier payslips, the run's id reserved, the payslips a batch at a time, and the run completed.
class HrRepository::PayrollRunSteps {
public:
    PayrollRunSteps(std::shared_ptr<HrRepository> hr, const QString& schoolId, std::vector<HrEmployee> employees,
                    int month, int year, std::map<QString, SalaryStructure> structures)
        : hr_(std::move(hr)), employees_(std::move(employees)), structures_(std::move(structures)),
          attendance_(hr_->database_, employees_, month, schoolId, year),
          void_(hr_->database_, hr_->options_.posting, hr_->cache_, hr_->clock_, schoolId, month, year) {
        run_.schoolId = schoolId;
        run_.month = month;
        run_.year = year;
    }

    // One read or write; true once the run is over, done or failed.
    bool step() {
        // One stage is served per call. A stage set during a call is acted on in the next one,
        // except over, which is reported straight away by the return below.
        switch (stage_) {
        case Stage::attendance:
            // Everything the pay depends on is read before anything is written: a failed read pays nobody.
            if (attendance_.step())
                next(attendance_.result(), [this](PayrollSummaries read) {
                    summaries_ = std::move(read);
                    stage_ = Stage::voiding;
                });
            break;
        case Stage::voiding:
            // Earlier payslips are voided before new ones are written, so that the void cannot
            // catch the payslips of this run. The number it yields is not needed here.
            if (void_.step()) next(void_.result(), [this](int) { stage_ = Stage::reserving; });
            break;
        case Stage::reserving:
            next(hr_->reserveRunId(run_.schoolId, run_.month, run_.year), [this](QString runId) {
                run_.runId = std::move(runId);
                // Built once the id is known and then used for all the payslips, so they carry the
                // same run id and the same time however many turns the writing takes.
                context_ = PayslipRunContext{run_.schoolId, run_.runId, run_.month, run_.year, hr_->clock_.now()};
                stage_ = Stage::writing;
            });
            break;
        case Stage::writing:
            writeBatch();
            break;
        case Stage::completing:
            complete();
            break;
        case Stage::over:
            break;
        }
        return stage_ == Stage::over;
    }

    FailureOr<PayrollRunResult> result() const {
        // The failure comes first because run_ may already hold counts from batches committed
        // before it.
        if (failure_) return *failure_;
        return PayrollRunResult{run_.runId, run_.processed, run_.skipped, PayrollRunResult::statusFor(run_.processed)};
    }

private:
    enum class Stage { attendance, voiding, reserving, writing, completing, over };

    // Carries a stage's value into go, or ends the run with its failure. The stage is changed
    // inside go, so it moves on when the outcome is good and not otherwise.
    template <class T, class Go> void next(FailureOr<T> outcome, const Go& go) {
        if (!outcome) return fail(outcome.failure());
        go(std::move(*outcome));
    }
    void fail(const Failure& failure) {
        failure_ = failure;
        stage_ = Stage::over;
    }

    // The payslips of the next employees, up to a batch of them, worked out in one turn and committed in
    // the next.
    void writeBatch() {
        // Staging and committing alternate, with staged_ telling which is due. If payrollBatchSize
        // were 2, five employees with structures would take six turns: stage 2, commit, stage 2,
        // commit, stage 1, commit.
        if (!staged_) return stageBatch();
        if (auto committed = staged_->batch.commit(); !committed)
            return fail(ServerFailure(committed.error().message()));
        // Totals grow after the commit has succeeded, so the net total and the processed count
        // cover stored payslips and leave out a batch that failed.
        for (const Payslip& payslip : staged_->payslips)
            run_.netTotal += payslip.net;
        // The mirror rows serve this machine's reports; their failure does not stop the run.
        if (hr_->cache_) (void)hr_->cache_->followPayslips(staged_->payslips);
        run_.processed += int(staged_->payslips.size());
        // Clearing this makes the next turn stage again; left in place, the same batch would be
        // committed twice.
        staged_.reset();
        // Staging moves nextEmployee_, so at the end of the list this commit was the last one.
        if (nextEmployee_ == employees_.size()) stage_ = Stage::completing;
    }

    void stageBatch() {
        const CollectionReference payslips = hr_->database_.collection(collections::hrPayslips);
        StagedPayslips staged{hr_->database_.batch(), {}};
        // The position is a member, so each batch resumes where the last one stopped. A skipped
        // employee adds nothing to the batch and takes up no room in it: with room for 2 and the
        // second of three lacking a structure, the first and third share a batch.
        for (; nextEmployee_ < employees_.size() && staged.batch.size() < payrollBatchSize; ++nextEmployee_) {
            const HrEmployee& employee = employees_[nextEmployee_];
            const auto structure = structures_.find(employee.id);
            if (structure == structures_.end()) {
                ++run_.skipped;
                continue;
            }
            // An employee missing from the summaries is paid as present on all the working days,
            // not as absent.
            const auto summary = summaries_.find(employee.id);
            Payslip payslip = calculatePayslip(employee, structure->second, *context_,
                                               summary != summaries_.end() ? summary->second
                                                                           : fullyPresent(attendance_.workingDays()));
            // The reference is made before the write so that its id is known: the payslip kept for
            // the cache, the id field and the document name then agree.
            const DocumentReference reference = payslips.doc();
            payslip.id = reference.id();
            DocumentMap document = payslipToDocument(payslip);
            document.set(QStringLiteral("id"), payslip.id);
            staged.batch.set(reference, document);
            staged.payslips.push_back(std::move(payslip));
        }
        // An empty batch is not kept for a commit. It arises here when the remaining employees
        // were all skipped, as the loop otherwise stops with at least one payslip.
        if (!staged.payslips.empty())
            staged_ = std::move(staged);
        else
            stage_ = Stage::completing; // the last employees have no structure
    }

    void complete() {
        // Merges the final counts and total into the document that reserveRunId stored with zeros,
        // under the same id.
        if (auto stored = hr_->database_.collection(collections::hrPayrollRuns)
                              .doc(run_.runId)
                              .set(payrollRunToDocument(run_), SetOptions::merged());
            !stored)
            return fail(ServerFailure(stored.error().message()));
        hr_->log(QStringLiteral("payroll.execute"), QStringLiteral("Run %1 processed=%2 skipped=%3 period=%4/%5")
                                                        .arg(run_.runId)
                                                        .arg(run_.processed)
                                                        .arg(run_.skipped)
                                                        .arg(run_.month)
                                                        .arg(run_.year));
        // Posting needs at least one payslip, a net total above zero and a posting service. Its
        // result is dropped on purpose: the payslips and the run are already stored, so the run
        // still counts as done.
        if (run_.processed > 0 && run_.netTotal.isPositive() && hr_->options_.posting)
            (void)hr_->options_.posting->postPayroll(
                PayrollPosting{run_.schoolId, run_.runId, run_.month, run_.year, run_.netTotal});
        stage_ = Stage::over;
    }

    // The order of these members matters. They are initialized as declared, and the attendance
    // read is built from hr_ and employees_, the void from hr_. Holding hr_ also keeps the
    // repository alive until the last step.
    std::shared_ptr<HrRepository> hr_;
    std::vector<HrEmployee> employees_;
    std::map<QString, SalaryStructure> structures_;
    PayrollAttendanceRead attendance_;
    PayrollPeriodVoid void_;
    Stage stage_ = Stage::attendance;
    PayrollSummaries summaries_;
    // Empty until an id is reserved. stageBatch dereferences it unchecked, which holds because the
    // writing stage is entered from reserving alone.
    std::optional<PayslipRunContext> context_;
    size_t nextEmployee_ = 0;
    // The payslips travel with their batch because the totals and the cache need them after the
    // commit.
    struct StagedPayslips {
        WriteBatch batch;
        std::vector<Payslip> payslips;
    };
    std::optional<StagedPayslips> staged_;
    PayrollRun run_;
    std::optional<Failure> failure_;
};

int HrRepository::workingDaysInMonth(int month, const QString& schoolId, int year) const {
    return workingDaysIn(month, year, holidayKeysForSchool(schoolId));
}

QFuture<FailureOr<PayrollSummaries>> HrRepository::loadAttendanceSummaries(const std::vector<HrEmployee>& employees,
                                                                           int month, const QString& schoolId,
                                                                           int year) const {
    auto read = std::make_shared<PayrollAttendanceRead>(database_, employees, month, schoolId, year);
    // Both functions hold the read, so it lives until the result has been taken and does not
    // depend on the caller.
    return stepPerTurnFuture<PayrollSummaries>([read] { return read->step(); }, [read] { return read->result(); });
}

// The shared gate for payroll work: the permission is checked first, then the school is returned,
// so a caller that has a school also has the right to manage payroll.
FailureOr<QString> HrRepository::payrollSchool() const {
    if (auto allowed = requirePermission(options_.access.signedInUser(), AppPermission::payrollManage); !allowed)
        return allowed.failure();
    return school();
}

QFuture<FailureOr<PayrollRunResult>>
HrRepository::processPayroll(std::shared_ptr<HrRepository> hr, const std::vector<HrEmployee>& employees, int month,
                             int year, const std::map<QString, SalaryStructure>& structures) {
    if (month < 1 || month > 12)
        return refusedPayrollStep<PayrollRunResult>(ServerFailure(QStringLiteral("Invalid payroll month")));
    if (year < 2000 || year > 2100)
        return refusedPayrollStep<PayrollRunResult>(ServerFailure(QStringLiteral("Invalid payroll year")));
    const FailureOr<QString> school = hr->payrollSchool();
    if (!school) return refusedPayrollStep<PayrollRunResult>(school.failure());
    // Employees with another status are left out here and do not appear in the skipped count,
    // which is for kept employees without a salary structure.
    std::vector<HrEmployee> kept;
    std::copy_if(employees.begin(), employees.end(), std::back_inserter(kept), [](const HrEmployee& employee) {
        return employee.status == EmployeeStatus::active || employee.status == EmployeeStatus::probation;
    });
    if (kept.empty())
        return refusedPayrollStep<PayrollRunResult>(
            ServerFailure(QStringLiteral("No active/probation employees to pay")));
    // This test must come before the marker is made. A marker made for a refused call would clear
    // the flag on its way out while the first run was still going.
    if (*hr->payrollUnderWay_) return refusedPayrollStep<PayrollRunResult>(payrollAlreadyUnderWay());
    auto underWay = std::make_shared<PayrollUnderWay>(hr->payrollUnderWay_);
    // hr is moved away here, so the flag has to be taken from it on the line above.
    auto run = std::make_shared<PayrollRunSteps>(std::move(hr), *school, std::move(kept), month, year, structures);
    // The step function does not use underWay but holds it, so the flag stays set for as long as
    // that function is kept.
    return stepPerTurnFuture<PayrollRunResult>([run, underWay] { return run->step(); },
                                               [run] { return run->result(); });
}

QFuture<FailureOr<int>> HrRepository::voidPayrollPeriod(int month, int year) {
    const FailureOr<QString> school = payrollSchool();
    if (!school) return refusedPayrollStep<int>(school.failure());
    // The same flag as in processPayroll, so a void cannot remove payslips while a run is writing
    // them.
    if (*payrollUnderWay_) return refusedPayrollStep<int>(payrollAlreadyUnderWay());
    auto underWay = std::make_shared<PayrollUnderWay>(payrollUnderWay_);
    auto voiding =
        std::make_shared<PayrollPeriodVoid>(database_, options_.posting, cache_, clock_, *school, month, year);
    return stepPerTurnFuture<int>([voiding, underWay] { return voiding->step(); },
                                  [voiding] { return voiding->result(); });
}

// Finds a run id that is not in use and stores an empty run under it. The look and the write share
// a transaction, so two callers cannot both take the same id. If the id for millisecond 5000
// exists, the one for 5001 is tried next.
FailureOr<QString> HrRepository::reserveRunId(const QString& schoolId, int month, int year) {
    const CollectionReference runs = database_.collection(collections::hrPayrollRuns);
    qint64 millis = clock_.now().toMSecsSinceEpoch();
    for (;;) {
        const QString runId = payrollRunId(month, year, millis);
        const DocumentReference document = runs.doc(runId);
        bool taken = false;
        const auto reserved = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
            const auto stored = transaction.get(document);
            if (!stored) return stored.error();
            // Assigned on both outcomes, so if the transaction body is run again the last look
            // decides.
            taken = stored->exists();
            if (!taken)
                transaction.set(document,
                                payrollRunToDocument(PayrollRun{runId, schoolId, month, year, 0, 0, Money()}));
            return {};
        });
        // A database failure ends the search; a taken id merely leads to another try.
        if (!reserved) return ServerFailure(reserved.error().message());
        if (!taken) return runId;
        ++millis;
    }
}

FailureOr<QString> HrRepository::saveSalaryStructure(const SalaryStructure& structure) {
    const FailureOr<QString> school = payrollSchool();
    if (!school) return school.failure();
    const QString id = salaryStructureDocumentId(structure);
    if (id.isEmpty()) return ServerFailure(QStringLiteral("Salary structure needs an employee"));
    const DocumentReference document = database_.collection(collections::hrSalaryStructures).doc(id);
    DocumentMap data = salaryStructureToDocument(structure, *school);
    // A plain set replaces the allowance and deduction maps whole; only a stored start date is kept.
    const auto written = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        const auto stored = transaction.get(document);
        if (!stored) return stored.error();
        // A fresh copy for each run of the body, so a start date found in one attempt does not
        // linger in the next.
        DocumentMap replacement = data;
        // A start date in the given structure wins. Without one, a stored date is carried over if
        // it is a timestamp; a value of another type is dropped.
        if (!structure.effectiveFrom && stored->exists())
            if (const DocumentValue* from = stored->data().find(QStringLiteral("effectiveFrom"));
                from && from->isTimestamp())
                replacement.set(QStringLiteral("effectiveFrom"), *from);
        transaction.set(document, replacement);
        return {};
    });
    if (!written) return ServerFailure(written.error().message());
    return id;
}

Subscription HrRepository::watchSalaryStructures(HrListener<std::vector<SalaryStructure>> listener) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    return database_.collection(collections::hrSalaryStructures)
        .whereEqualTo(QStringLiteral("schoolId"), *school)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
            std::vector<SalaryStructure> structures;
            structures.reserve(static_cast<size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<SalaryStructure> structure = salaryStructureFromDocument(document);
                // One document that cannot be read fails the whole snapshot, so the listener does
                // not get a list that silently lacks a structure.
                if (!structure) return listener(structure.failure());
                structures.push_back(std::move(*structure));
            }
            listener(std::move(structures));
        });
}

FailureOr<std::vector<Payslip>> HrRepository::latestProcessedPayslips() const {
    const FailureOr<QString> school = payrollSchool();
    if (!school) return school.failure();
    const auto stored = database_.collection(collections::hrPayslips)
                            .whereEqualTo(QStringLiteral("schoolId"), *school)
                            .whereEqualTo(QStringLiteral("status"), QStringLiteral("completed"))
                            .get();
    if (!stored) return ServerFailure(stored.error().message());
    std::vector<Payslip> completed;
    for (const DocumentSnapshot& document : *stored) {
        FailureOr<Payslip> payslip = payslipFromDocument(document, clock_);
        if (!payslip) return payslip.failure();
        completed.push_back(std::move(*payslip));
    }
    // Pairs compare by year first and then month, so January 2025 ranks after December 2024.
    const auto monthOf = [](const Payslip& payslip) { return std::pair(payslip.year, payslip.month); };
    const auto latest = std::max_element(completed.begin(), completed.end(),
                                         [&](const Payslip& a, const Payslip& b) { return monthOf(a) < monthOf(b); });
    if (latest == completed.end()) return completed;
    // The month is copied out because erase_if moves elements, after which latest may no longer
    // point at the same payslip.
    const auto month = monthOf(*latest);
    std::erase_if(completed, [&](const Payslip& payslip) { return monthOf(payslip) != month; });
    return completed;
}

Subscription HrRepository::watchPayslips(HrListener<std::vector<Payslip>> listener, const PayslipFilter& filter) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    // Each filter given here has to be repeated in the scope below. A scope wider than the query
    // would make payslips that were merely not asked for look as if they had gone.
    Query query = database_.collection(collections::hrPayslips).whereEqualTo(QStringLiteral("schoolId"), *school);
    if (filter.employeeId) query = query.whereEqualTo(QStringLiteral("employeeId"), *filter.employeeId);
    if (filter.month) query = query.whereEqualTo(QStringLiteral("month"), *filter.month);
    if (filter.year) query = query.whereEqualTo(QStringLiteral("year"), *filter.year);
    // The read holds every payslip of its filter: a copy of the filter that it does not hold is of a
    // payslip gone from the cloud.
    HrCopyScope scope{*school, {}};
    if (filter.employeeId) scope.payloadFields.emplace_back("employeeId", toStd(*filter.employeeId));
    if (filter.month) scope.payloadFields.emplace_back("month", *filter.month);
    if (filter.year) scope.payloadFields.emplace_back("year", *filter.year);
    // The clock is captured by reference, so it must outlive the subscription. The listener and
    // the scope are owned by the callback.
    return query.addSnapshotListener([listener = std::move(listener), &clock = clock_, cache = cache_,
                                      scope = std::move(scope)](const PlatformResult<QuerySnapshot>& snapshot) {
        if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
        std::vector<Payslip> payslips;
        payslips.reserve(static_cast<size_t>(snapshot->size()));
        for (const DocumentSnapshot& document : *snapshot) {
            FailureOr<Payslip> payslip = payslipFromDocument(document, clock);
            // Leaving here also skips the cache, which would otherwise take a partly read list for
            // the whole.
            if (!payslip) return listener(payslip.failure());
            payslips.push_back(std::move(*payslip));
        }
        // The copies serve this machine's reports; failing to refresh them does not fail the list.
        if (cache) (void)cache->followPayslips(payslips, scope);
        // The list is moved out last, since the cache reads it just above.
        listener(std::move(payslips));
    });
}

} // namespace morvik
