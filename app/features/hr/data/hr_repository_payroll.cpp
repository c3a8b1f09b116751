#include "app/features/hr/data/hr_repository.h"

#include "app/core/registers/document_pages.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/field_reader.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/hr/data/payroll_documents.h"
#include "app/features/hr/data/payroll_engine.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include <algorithm>

namespace morvik {

namespace {

const QString payslipVoidStatus = QStringLiteral("void");

// Every document of a query ordered by `field`, a page at a time, handed to `take` in order.
template <class Take> PlatformResult<void> readPayrollPages(const Query& ordered, qint64 pageSize, const Take& take) {
    std::optional<DocumentSnapshot> last;
    for (;;) {
        const Query page = (last ? ordered.startAfter(*last) : ordered).limit(pageSize);
        const auto documents = page.get();
        if (!documents) return documents.error();
        for (const DocumentSnapshot& document : *documents)
            take(document.data());
        if (documents->size() < pageSize) return {};
        last = documents->documents().back();
    }
}

} // namespace

int HrRepository::workingDaysInMonth(int month, const QString& schoolId, int year) const {
    return workingDaysIn(month, year, holidayKeysForSchool(schoolId));
}

FailureOr<std::map<QString, EmployeeAttendanceSummary>>
HrRepository::loadAttendanceSummaries(const std::vector<HrEmployee>& employees, int month, const QString& schoolId,
                                      int year) const {
    const int workingDays = workingDaysInMonth(month, schoolId, year);
    const PayrollWindow window = PayrollWindow::of(month, year);
    AttendanceTally tally(employees, window);
    const Query attendance =
        database_.collection(collections::attendance)
            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
            .whereEqualTo(QStringLiteral("targetType"), QStringLiteral("staff"))
            .whereGreaterThanOrEqualTo(QStringLiteral("date"), Timestamp::fromDateTime(window.start))
            .whereLessThanOrEqualTo(QStringLiteral("date"), Timestamp::fromDateTime(window.end))
            .orderBy(QStringLiteral("date"));
    if (auto read = readPayrollPages(attendance, payrollPageSize,
                                     [&tally](const DocumentMap& record) { tally.addAttendance(record); });
        !read)
        return ServerFailure(read.error().message());
    const Query leave = database_.collection(collections::hrLeaveRequests)
                            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                            .whereEqualTo(QStringLiteral("status"), QStringLiteral("approved"))
                            .whereGreaterThanOrEqualTo(QStringLiteral("toDate"), Timestamp::fromDateTime(window.start))
                            .orderBy(QStringLiteral("toDate"));
    if (auto read =
            readPayrollPages(leave, payrollPageSize, [&tally](const DocumentMap& request) { tally.addLeave(request); });
        !read)
        return ServerFailure(read.error().message());
    return tally.summaries(workingDays);
}

FailureOr<PayrollRunResult> HrRepository::processPayroll(const std::vector<HrEmployee>& employees, int month, int year,
                                                         const std::map<QString, SalaryStructure>& structures) {
    if (month < 1 || month > 12) return ServerFailure(QStringLiteral("Invalid payroll month"));
    if (year < 2000 || year > 2100) return ServerFailure(QStringLiteral("Invalid payroll year"));
    if (auto allowed = requirePermission(options_.access.signedInUser(), AppPermission::payrollManage); !allowed)
        return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    std::vector<HrEmployee> kept;
    std::copy_if(employees.begin(), employees.end(), std::back_inserter(kept), [](const HrEmployee& employee) {
        return employee.status == EmployeeStatus::active || employee.status == EmployeeStatus::probation;
    });
    if (kept.empty()) return ServerFailure(QStringLiteral("No active/probation employees to pay"));

    // Everything the pay depends on is read before anything is written: a failed read pays nobody.
    const FailureOr<std::map<QString, EmployeeAttendanceSummary>> summaries =
        loadAttendanceSummaries(kept, month, *school, year);
    if (!summaries) return summaries.failure();
    QSet<QString> voidedRuns;
    if (auto voided = voidPayslipsOf(*school, month, year, voidedRuns); !voided) return voided.failure();
    reverseRunPostings(*school, voidedRuns);
    const FailureOr<QString> runId = reserveRunId(*school, month, year);
    if (!runId) return runId.failure();

    const int workingDays =
        summaries->empty() ? workingDaysInMonth(month, *school, year) : summaries->begin()->second.workingDays;
    const PayslipRunContext context{*school, *runId, month, year, clock_.now()};
    const CollectionReference payslips = database_.collection(collections::hrPayslips);
    WriteBatch batch = database_.batch();
    PayrollRun run{*runId, *school, month, year, 0, 0, Money()};
    for (const HrEmployee& employee : kept) {
        const auto structure = structures.find(employee.id);
        if (structure == structures.end()) {
            ++run.skipped;
            continue;
        }
        const auto summary = summaries->find(employee.id);
        Payslip payslip = calculatePayslip(employee, structure->second, context,
                                           summary != summaries->end() ? summary->second : fullyPresent(workingDays));
        const DocumentReference reference = payslips.doc();
        payslip.id = reference.id();
        DocumentMap document = payslipToDocument(payslip);
        document.set(QStringLiteral("id"), payslip.id);
        batch.set(reference, document);
        // The mirror row serves this machine's reports; its failure does not stop the run.
        if (cache_) (void)cache_->putPayslip(payslip, payslip.id);
        if (batch.size() >= payrollBatchSize) {
            if (auto committed = batch.commit(); !committed) return ServerFailure(committed.error().message());
            batch = database_.batch();
        }
        run.netTotal += payslip.net;
        ++run.processed;
    }
    if (batch.size() > 0)
        if (auto committed = batch.commit(); !committed) return ServerFailure(committed.error().message());
    if (auto written = database_.collection(collections::hrPayrollRuns)
                           .doc(*runId)
                           .set(payrollRunToDocument(run), SetOptions::merged());
        !written)
        return ServerFailure(written.error().message());
    log(QStringLiteral("payroll.execute"), QStringLiteral("Run %1 processed=%2 skipped=%3 period=%4/%5")
                                               .arg(*runId)
                                               .arg(run.processed)
                                               .arg(run.skipped)
                                               .arg(month)
                                               .arg(year));
    if (run.processed > 0 && run.netTotal.isPositive() && options_.posting)
        (void)options_.posting->postPayroll(PayrollPosting{*school, *runId, month, year, run.netTotal.rupees()});
    return PayrollRunResult{*runId, run.processed, run.skipped, PayrollRunResult::statusFor(run.processed)};
}

FailureOr<int> HrRepository::voidPayrollPeriod(int month, int year) {
    if (auto allowed = requirePermission(options_.access.signedInUser(), AppPermission::payrollManage); !allowed)
        return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    QSet<QString> voidedRuns;
    const FailureOr<int> voided = voidPayslipsOf(*school, month, year, voidedRuns);
    if (voided) reverseRunPostings(*school, voidedRuns);
    return voided;
}

FailureOr<int> HrRepository::voidPayslipsOf(const QString& schoolId, int month, int year, QSet<QString>& voidedRuns) {
    DocumentPages pages(database_.collection(collections::hrPayslips)
                            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                            .whereEqualTo(QStringLiteral("month"), month)
                            .whereEqualTo(QStringLiteral("year"), year));
    const CollectionReference payslips = database_.collection(collections::hrPayslips);
    int count = 0;
    WriteBatch batch = database_.batch();
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return ServerFailure(page.error().message());
        for (const DocumentSnapshot& document : *page) {
            const DocumentValue status = document.get(QStringLiteral("status"));
            if (status.isText() && status.toText() == payslipVoidStatus) continue;
            batch.update(payslips.doc(document.id()),
                         {{"status", payslipVoidStatus}, {"voidedAt", FieldValue::serverTimestamp()}});
            ++count;
            if (const DocumentValue run = document.get(QStringLiteral("runId"));
                run.isText() && !run.toText().isEmpty())
                voidedRuns.insert(run.toText());
            if (batch.size() >= payrollBatchSize) {
                if (auto committed = batch.commit(); !committed) return ServerFailure(committed.error().message());
                batch = database_.batch();
            }
        }
    }
    if (batch.size() > 0)
        if (auto committed = batch.commit(); !committed) return ServerFailure(committed.error().message());
    return count;
}

void HrRepository::reverseRunPostings(const QString& schoolId, const QSet<QString>& runIds) const {
    if (!options_.posting) return;
    QStringList ordered(runIds.begin(), runIds.end());
    ordered.sort();
    for (const QString& runId : ordered) {
        // The reversal, like the posting, never fails the payroll step that starts it.
        const auto stored = database_.collection(collections::hrPayrollRuns).doc(runId).get();
        if (!stored || !stored->exists()) continue;
        DocumentFieldReader reader(stored->data());
        const Money netTotal = Money::fromRupees(reader.number("netTotal"));
        if (!netTotal.isPositive()) continue;
        (void)options_.posting->postPayrollReversal(PayrollPosting{schoolId, runId, int(reader.integer("month", 1)),
                                                                   int(reader.integer("year")), netTotal.rupees()});
    }
}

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
            taken = stored->exists();
            if (!taken)
                transaction.set(document,
                                payrollRunToDocument(PayrollRun{runId, schoolId, month, year, 0, 0, Money()}));
            return {};
        });
        if (!reserved) return ServerFailure(reserved.error().message());
        if (!taken) return runId;
        ++millis;
    }
}

FailureOr<QString> HrRepository::saveSalaryStructure(const SalaryStructure& structure) {
    if (auto allowed = requirePermission(options_.access.signedInUser(), AppPermission::payrollManage); !allowed)
        return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    const QString id = salaryStructureDocumentId(structure);
    if (id.isEmpty()) return ServerFailure(QStringLiteral("Salary structure needs an employee"));
    const DocumentReference document = database_.collection(collections::hrSalaryStructures).doc(id);
    DocumentMap data = salaryStructureToDocument(structure, *school);
    // A plain set replaces the allowance and deduction maps whole; only a stored start date is kept.
    const auto written = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        const auto stored = transaction.get(document);
        if (!stored) return stored.error();
        DocumentMap replacement = data;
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
                if (!structure) return listener(structure.failure());
                structures.push_back(std::move(*structure));
            }
            listener(std::move(structures));
        });
}

Subscription HrRepository::watchPayslips(HrListener<std::vector<Payslip>> listener, const PayslipFilter& filter) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    Query query = database_.collection(collections::hrPayslips).whereEqualTo(QStringLiteral("schoolId"), *school);
    if (filter.employeeId) query = query.whereEqualTo(QStringLiteral("employeeId"), *filter.employeeId);
    if (filter.month) query = query.whereEqualTo(QStringLiteral("month"), *filter.month);
    if (filter.year) query = query.whereEqualTo(QStringLiteral("year"), *filter.year);
    return query.addSnapshotListener(
        [listener = std::move(listener), &clock = clock_](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
            std::vector<Payslip> payslips;
            payslips.reserve(static_cast<size_t>(snapshot->size()));
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<Payslip> payslip = payslipFromDocument(document, clock);
                if (!payslip) return listener(payslip.failure());
                payslips.push_back(std::move(*payslip));
            }
            listener(std::move(payslips));
        });
}

} // namespace morvik
