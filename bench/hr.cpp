// The HR employee list of a school of 2,000 employees against the embedded SQLite cloud, in one run: the
// first list of the repository's live read (read, records, sort by name) beside a plain query of the same
// documents that decodes every document and nothing more. The cloud is read once before it is measured.
// Also a payroll run of 200 employees (structures, 22 staff attendance records each, 40 approved leave
// requests) beside a plain loop over the same documents that sums each pay in doubles and writes the 200
// payslips in one batch. The run goes on the event loop; `longestTurnMs` is its longest pass of the event
// loop (the call that starts it counted as one), as bench/cloud_backup.cpp measures it, and `mostTurnCpuMs`
// the most processor time of a pass; the bound is 50 ms. `firstRunLongestTurnMs` is that of the unmeasured
// first run on the new cloud, which declares the store's field indexes.
#include "bench/bench_main.h"

#include "app/core/async/future_outcome.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/data/payroll_documents.h"
#include "morvik/platform/clock.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/hr/data/hr_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

namespace morvik {
namespace {

const QString hrBenchSchool = QStringLiteral("school-1");
constexpr int hrBenchEmployees = 2'000;

HrEmployee hrBenchEmployee(int n) {
    HrEmployee e;
    e.id = QStringLiteral("e%1").arg(n, 5, 10, QLatin1Char('0'));
    e.schoolId = hrBenchSchool;
    e.employeeCode = QStringLiteral("EMP%1").arg(n);
    // Names out of order, so that the sort has work to do.
    e.firstName = QStringLiteral("Name%1").arg((n * 7919) % hrBenchEmployees, 4, 10, QLatin1Char('0'));
    e.lastName = QStringLiteral("Staff");
    e.email = QStringLiteral("e%1@school.in").arg(n);
    e.department = QStringLiteral("Department %1").arg(n % 12);
    e.designation = QStringLiteral("Designation %1").arg(n % 30);
    e.joiningDate = QDateTime(QDate(2020, 6, 1), QTime(9, 0)).addDays(n % 1500);
    e.status = n % 9 == 0 ? EmployeeStatus::probation : EmployeeStatus::active;
    e.joiningChecklist = joiningChecklistKeys.empty();
    e.relievingChecklist = relievingChecklistKeys.empty();
    return e;
}

struct HrCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::optional<HrRepository> repository;

    HrCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        for (int n = 0; n < hrBenchEmployees; ++n) {
            const HrEmployee e = hrBenchEmployee(n);
            batch.set(db->collection(collections::hrEmployees).doc(e.id), hrEmployeeToDocument(e));
            if (batch.size() == maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        if (batch.size() > 0 && !batch.commit()) std::abort();
        HrRepositoryOptions options;
        options.access =
            RegisterAccessSources{[] { return std::optional<AppUser>(); }, [] { return std::optional(hrBenchSchool); }};
        repository.emplace(*db, std::move(options));
        if (firstList().first != hrBenchEmployees) std::abort();
    }

    // The size of the first list the live read gives, and its first name (the list goes with the turn
    // that delivered it, as a screen's rebuild takes what it shows from it).
    std::pair<size_t, QString> firstList() {
        std::optional<std::pair<size_t, QString>> first;
        const Subscription live = repository->watchEmployees([&](const FailureOr<std::vector<HrEmployee>>& list) {
            if (first) return;
            if (!list || list->empty()) std::abort();
            first.emplace(list->size(), list->front().fullName());
        });
        while (!first)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return *first;
    }
};

HrCloud& hrCloud() {
    static HrCloud cloud;
    return cloud;
}

void HrEmployeesFirstList(benchmark::State& state) {
    HrCloud& cloud = hrCloud();
    for (auto _ : state) {
        const auto [size, firstName] = cloud.firstList();
        if (size != hrBenchEmployees || firstName != QLatin1String("Name0000 Staff"))
            state.SkipWithError("unexpected employees");
    }
    state.SetItemsProcessed(state.iterations() * hrBenchEmployees);
}
BENCHMARK(HrEmployeesFirstList)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same school's employee documents queried and each one's data read.
void PlainEmployeesQuery(benchmark::State& state) {
    const DocumentDatabase& db = *hrCloud().db;
    for (auto _ : state) {
        auto snapshot =
            db.collection(collections::hrEmployees).whereEqualTo(QStringLiteral("schoolId"), hrBenchSchool).get();
        if (!snapshot || snapshot->size() != hrBenchEmployees) state.SkipWithError("unexpected query");
        qsizetype fields = 0;
        for (const DocumentSnapshot& document : *snapshot)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * hrBenchEmployees);
}
BENCHMARK(PlainEmployeesQuery)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int payrollBenchEmployees = 200;
constexpr int payrollBenchMonth = 3;
constexpr int payrollBenchYear = 2025;

// The floor's work: the same documents queried, each pay summed in doubles, the payslips written in one
// batch; false when a query or the commit fails.
bool plainPayrollPass(const DocumentDatabase& db) {
    const QDateTime start(QDate(payrollBenchYear, payrollBenchMonth, 1), QTime(0, 0));
    const auto structures =
        db.collection(collections::hrSalaryStructures).whereEqualTo(QStringLiteral("schoolId"), hrBenchSchool).get();
    const auto attendance = db.collection(collections::attendance)
                                .whereEqualTo(QStringLiteral("schoolId"), hrBenchSchool)
                                .whereGreaterThanOrEqualTo(QStringLiteral("date"), Timestamp::fromDateTime(start))
                                .get();
    const auto leave = db.collection(collections::hrLeaveRequests)
                           .whereEqualTo(QStringLiteral("schoolId"), hrBenchSchool)
                           .whereEqualTo(QStringLiteral("status"), QStringLiteral("approved"))
                           .get();
    if (!structures || !attendance || !leave) return false;
    std::map<QString, double> absent;
    for (const DocumentSnapshot& document : *attendance)
        if (document.get(QStringLiteral("status")).toText() == QLatin1String("absent"))
            absent[document.get(QStringLiteral("targetId")).toText()] += 1;
    double leaveDays = 0;
    for (const DocumentSnapshot& document : *leave)
        leaveDays += document.get(QStringLiteral("days")).toNumber();
    benchmark::DoNotOptimize(leaveDays);
    WriteBatch batch = db.batch();
    for (const DocumentSnapshot& document : *structures) {
        double gross = 0;
        for (const char* key : {"basic", "hra", "da", "specialAllowance"})
            gross += document.get(QString::fromLatin1(key)).toNumber();
        const double net = gross - gross / 21 * absent[document.id()];
        // The same stored form as a run's payslip, so that both write documents of one size.
        Payslip payslip;
        payslip.schoolId = hrBenchSchool;
        payslip.employeeId = document.id();
        payslip.gross = Money::fromRupees(gross);
        payslip.net = Money::fromRupees(net);
        for (const QString& key : payslipBreakdownKeys())
            payslip.breakdown.emplace_back(key, Money());
        batch.set(db.collection(collections::hrPayslips).doc(), payslipToDocument(payslip));
    }
    return bool(batch.commit());
}

// The longest pass of the event loop in wall time, and the most processor time one pass took (a long
// pass of little processor time waited for the disk or the machine).
struct PayrollTurns {
    qint64 longestNs = 0;
    double mostCpuMs = 0;

    template <class Pass> void measure(const Pass& pass) {
        QElapsedTimer wall;
        wall.start();
        const std::clock_t cpu = std::clock();
        pass();
        longestNs = std::max(longestNs, wall.nsecsElapsed());
        mostCpuMs = std::max(mostCpuMs, double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
    }
};

// A school of 200 paid employees on its own embedded cloud, with a payroll keeper signed in.
struct PayrollCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::shared_ptr<HrRepository> repository;
    std::vector<HrEmployee> employees;
    std::map<QString, SalaryStructure> structures;
    PayrollTurns firstRun;

    PayrollCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        const auto add = [&](const DocumentReference& document, const DocumentMap& data) {
            batch.set(document, data);
            if (batch.size() == maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        };
        const char* statuses[] = {"present", "present", "present", "late", "absent", "halfDay"};
        for (int n = 0; n < payrollBenchEmployees; ++n) {
            const HrEmployee e = hrBenchEmployee(n);
            employees.push_back(e);
            SalaryStructure structure = SalaryStructure::defaultFor(e.id);
            structure.basic = Money::fromRupees(30000 + n * 17.5);
            structures[e.id] = structure;
            add(db->collection(collections::hrSalaryStructures).doc(e.id),
                salaryStructureToDocument(structure, hrBenchSchool));
            for (int day = 1; day <= 22; ++day)
                add(db->collection(collections::attendance).doc(QStringLiteral("a-%1-%2").arg(e.id).arg(day)),
                    {{"schoolId", hrBenchSchool},
                     {"targetType", "staff"},
                     {"targetId", e.id},
                     {"date",
                      Timestamp::fromDateTime(QDateTime(QDate(payrollBenchYear, payrollBenchMonth, day), QTime(9, 0)))},
                     {"status", statuses[(n + day) % 6]},
                     {"notes", day == 5 ? "ot:2" : ""}});
        }
        for (int n = 0; n < 40; ++n)
            add(db->collection(collections::hrLeaveRequests).doc(QStringLiteral("l%1").arg(n)),
                {{"schoolId", hrBenchSchool},
                 {"employeeId", employees[size_t(n * 5)].id},
                 {"status", "approved"},
                 {"fromDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 24), QTime(0, 0)))},
                 {"toDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 25), QTime(0, 0)))},
                 {"days", 2}});
        if (batch.size() > 0 && !batch.commit()) std::abort();
        HrRepositoryOptions options;
        const AppUser keeper{.uid = QStringLiteral("hr-1"), .role = UserRole::hrManager, .schoolId = hrBenchSchool};
        options.access = RegisterAccessSources{[keeper] { return std::optional(keeper); },
                                               [] { return std::optional(hrBenchSchool); }};
        repository = std::make_shared<HrRepository>(*db, std::move(options));
        // The store declares the index of a queried field on its first query (a one-time cost of a new
        // cloud); no measured run pays it, as in bench/cloud_backup.cpp. The first run's longest turn is
        // kept apart.
        if (!measuredRun(firstRun) || !plainPayrollPass(*db)) std::abort();
        clearRuns();
    }

    // The month's run to its end, measuring the passes of the event loop while it goes on.
    FailureOr<PayrollRunResult> measuredRun(PayrollTurns& turns) const {
        QFuture<FailureOr<PayrollRunResult>> run;
        turns.measure([&] {
            run = HrRepository::processPayroll(repository, employees, payrollBenchMonth, payrollBenchYear, structures);
        });
        while (!run.isFinished())
            turns.measure(
                [] { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5); });
        return futureAnswer(run);
    }

    // Takes the payslips and runs away again, so that every run starts from the same month.
    void clearRuns() {
        for (const QString& collection : {collections::hrPayslips, collections::hrPayrollRuns}) {
            const auto written = db->collection(collection).get();
            if (!written) std::abort();
            WriteBatch batch = db->batch();
            for (const DocumentSnapshot& document : *written)
                batch.remove(db->collection(collection).doc(document.id()));
            if (batch.size() > 0 && !batch.commit()) std::abort();
        }
    }
};

PayrollCloud& payrollCloud() {
    static PayrollCloud cloud;
    return cloud;
}

void HrProcessPayroll(benchmark::State& state) {
    PayrollCloud& cloud = payrollCloud();
    PayrollTurns turns;
    for (auto _ : state) {
        state.PauseTiming();
        cloud.clearRuns();
        state.ResumeTiming();
        const auto run = cloud.measuredRun(turns);
        if (!run || run->processed != payrollBenchEmployees) state.SkipWithError("unexpected run");
    }
    state.SetItemsProcessed(state.iterations() * payrollBenchEmployees);
    state.counters["longestTurnMs"] = static_cast<double>(turns.longestNs) / 1e6;
    state.counters["mostTurnCpuMs"] = turns.mostCpuMs;
    state.counters["firstRunLongestTurnMs"] = static_cast<double>(cloud.firstRun.longestNs) / 1e6;
}
BENCHMARK(HrProcessPayroll)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same documents queried, each pay summed in doubles, the payslips written in one batch.
void PlainPayrollLoop(benchmark::State& state) {
    PayrollCloud& cloud = payrollCloud();
    const DocumentDatabase& db = *cloud.db;
    for (auto _ : state) {
        state.PauseTiming();
        cloud.clearRuns();
        state.ResumeTiming();
        if (!plainPayrollPass(db)) state.SkipWithError("unexpected query or commit");
    }
    state.SetItemsProcessed(state.iterations() * payrollBenchEmployees);
}
BENCHMARK(PlainPayrollLoop)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
