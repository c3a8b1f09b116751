/*
 * Exercises payroll runs, voids, attendance summaries and salary structures of the HR repository
 * over an in-memory store. Most tests go through a desk that wires the repository, a fixed clock
 * and the ledger posting service to one set of documents; two others put a recording backend
 * underneath to see how the work is cut into commits and event loop turns. Payroll operations
 * return futures whose steps run on the event loop, so an answer is obtained by pumping events
 * until the future is finished. Ledger postings may still be queued after that and need a further
 * drain before the books are read.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/async/future_outcome.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/accounting/data/accounting_repository.h"
#include "morvik/platform/clock.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/hr/data/hr_collections.h"

#include "document_database/memory_document_database.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <algorithm>
#include <functional>

namespace morvik {
namespace {

const QString payrollSchool = QStringLiteral("school-a");

AppUser payrollUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = payrollSchool};
}

// The id doubles as the last name, and the teacher and staff ids are left for a test to fill in
// when it needs attendance stored under them.
HrEmployee payrollEmployee(const QString& id, EmployeeStatus status = EmployeeStatus::active) {
    HrEmployee employee;
    employee.id = id;
    employee.schoolId = payrollSchool;
    employee.firstName = QStringLiteral("Emp");
    employee.lastName = id;
    employee.status = status;
    return employee;
}

// Local time, so that an hour late on the last day of a month still belongs to that month wherever
// the tests run.
Timestamp payrollDay(int year, int month, int day, int hour = 9) {
    return Timestamp::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime));
}

// The answer of a payroll operation once its steps have run on the event loop.
template <class T> FailureOr<T> payrollAnswer(const QFuture<FailureOr<T>>& future) {
    // EXPECT does not stop the function, so futureAnswer is still reached when the wait gives up,
    // and the caller gets an outcome to check.
    EXPECT_TRUE(testing::processEventsUntil([&] { return future.isFinished(); }));
    return futureAnswer(future);
}

FailureOr<PayrollRunResult> payrollRunOf(const std::shared_ptr<HrRepository>& hr,
                                         const std::vector<HrEmployee>& employees, int month, int year,
                                         const std::map<QString, SalaryStructure>& structures) {
    return payrollAnswer(HrRepository::processPayroll(hr, employees, month, year, structures));
}

// A school's payroll over the application's rules, as `role`, with the ledger postings of the runs.
class PayrollDesk {
public:
    explicit PayrollDesk(UserRole role = UserRole::hrManager)
        : user(payrollUser(role)), documents(user), service(documents.service()) {
        // The posting service gets the signed-in user's database, a null offline bootstrap and the
        // desk's clock by address. It is kept in a shared pointer because the repository's options
        // hold it too.
        posting = std::make_shared<AccountingPostingService>(
            AccountingPostingService::Sources{[db = documents.asSignedInUser()] { return db; },
                                              [] { return std::shared_ptr<HybridOfflineBootstrap>(); }, &clock});
        HrRepositoryOptions options;
        // Copied into the lambda, so the access source does not refer back to the desk.
        const std::optional<AppUser> signedIn = user;
        options.access =
            RegisterAccessSources{[signedIn] { return signedIn; }, [] { return std::optional(payrollSchool); }};
        // The repository takes the time from the manual clock, which makes run ids predictable:
        // they contain its milliseconds.
        options.clock = &clock;
        options.posting = posting;
        hr = std::make_shared<HrRepository>(*documents.asSignedInUser(), std::move(options));
    }

    // The postings a run left queued go before the database they write to.
    ~PayrollDesk() { testing::drainEvents(); }

    FailureOr<PayrollRunResult> run(const std::vector<HrEmployee>& employees, int month, int year,
                                    const std::map<QString, SalaryStructure>& structures) const {
        return payrollRunOf(hr, employees, month, year, structures);
    }
    // Answers with the number of payslips that were voided, which is zero for a period without any
    // left to void.
    FailureOr<int> voidPeriod(int month, int year) const { return payrollAnswer(hr->voidPayrollPeriod(month, year)); }
    // Gives each listed employee the default structure, whatever their status. Tests remove
    // entries, or pass an empty map, to get staff who are skipped.
    std::map<QString, SalaryStructure> structuresFor(const std::vector<HrEmployee>& employees) const {
        std::map<QString, SalaryStructure> structures;
        for (const HrEmployee& employee : employees)
            structures[employee.id] = SalaryStructure::defaultFor(employee.id);
        return structures;
    }
    // A failed read gives -1, which no expected count can match, so it is not mistaken for "no
    // payslips".
    int payslips(const char* status) const {
        const auto all = service.collection(collections::hrPayslips).whereEqualTo("status", status).get();
        return all ? int(all->size()) : -1;
    }
    // The salary expense in the books: the debits less the credits of account 5000.
    Money salaryExpense() {
        // The posting of a run may still be queued when the run's answer arrives; without this
        // drain the books could be read too early.
        testing::drainEvents();
        AccountingRepository ledger(service);
        const auto journals = ledger.listJournals(payrollSchool);
        EXPECT_TRUE(journals);
        // Debits less credits make a voucher and its reversal cancel out. A run of 600 payslips at
        // 43,300 adds 25,980,000, and reversing it brings the sum back to zero.
        Money total;
        if (journals)
            for (const JournalEntry& entry : *journals)
                for (const JournalLine& line : entry.lines)
                    if (line.accountCode == "5000") total += line.debit - line.credit;
        return total;
    }
    // Writes through the service handle, not the repository. The status and notes are passed on
    // exactly as given, so odd spellings reach the summary code untouched.
    void storeAttendance(const QString& id, const QString& person, const DocumentValue& date, const char* status,
                         const char* notes = "", const char* type = "staff") const {
        ASSERT_TRUE(service.collection(collections::attendance)
                        .doc(id)
                        .set({{"schoolId", payrollSchool},
                              {"targetType", type},
                              {"targetId", person},
                              {"date", date},
                              {"status", status},
                              {"notes", notes}}));
    }

    // Declared first and so destroyed last: the posting service and the repository below hold its
    // address. The time stands still, so two runs in one test start at the same millisecond.
    ManualClock clock{QDateTime(QDate(2025, 3, 20), QTime(10, 0))};
    AppUser user;
    // Built from `user`, and `service` is built from this member, so the order of these three
    // declarations matters.
    testing::RuledDocuments documents;
    DocumentDatabase service;
    std::shared_ptr<AccountingPostingService> posting;
    std::shared_ptr<HrRepository> hr;
};

// Years 1999 and 2101 fall just outside the accepted range, and 2100 is accepted at the end. A
// list with only resigned staff is treated like an empty one.
TEST(HrPayrollRun, RefusesBadPeriodsAndUnpaidStaffBeforeWritingAnything) {
    PayrollDesk desk;
    const std::vector<HrEmployee> active{payrollEmployee("e1")};
    struct Refusal {
        int month;
        int year;
        std::vector<HrEmployee> employees;
        const char* message;
    };
    const std::vector<Refusal> refusals{
        {0, 2025, active, "Invalid payroll month"},
        {13, 2025, active, "Invalid payroll month"},
        {3, 1999, active, "Invalid payroll year"},
        {3, 2101, active, "Invalid payroll year"},
        {3, 2025, {payrollEmployee("e2", EmployeeStatus::resigned)}, "No active/probation employees to pay"},
        {3, 2025, {}, "No active/probation employees to pay"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        const auto run = desk.run(r.employees, r.month, r.year, desk.structuresFor(r.employees));
        ASSERT_FALSE(run);
        EXPECT_EQ(run.failure().message, QLatin1String(r.message));
    }
    // A refused period must not leave a run document behind, not even a reserved one.
    EXPECT_EQ(desk.service.collection(collections::hrPayrollRuns).get()->size(), 0);
    const auto december = desk.run(active, 12, 2100, desk.structuresFor(active));
    ASSERT_TRUE(december) << december.failure().message.toStdString();
    // The id holds the year and then the month in two digits: December 2100 gives 210012.
    EXPECT_TRUE(december->runId.startsWith("PAY-210012-"));
}

// Of the 452 staff, e451 has resigned and is not counted at all, while e007 has no structure and
// counts as skipped. That leaves 450 payslips, including the one for e450 on probation.
TEST(HrPayrollRun, WritesPayslipsInBatchesRecordsTheRunAndPostsItsNetTotal) {
    PayrollDesk desk;
    std::vector<HrEmployee> employees;
    for (int i = 0; i < 452; ++i)
        employees.push_back(payrollEmployee(QString::asprintf("e%03d", i)));
    employees[450].status = EmployeeStatus::probation;
    employees[451].status = EmployeeStatus::resigned;
    std::map<QString, SalaryStructure> structures = desk.structuresFor(employees);
    structures.erase("e007");
    const auto run = desk.run(employees, 3, 2025, structures);
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(run->runId, QStringLiteral("PAY-202503-%1").arg(desk.clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(run->processed, 450);
    EXPECT_EQ(run->skipped, 1);
    EXPECT_EQ(run->status, "completed");
    EXPECT_EQ(desk.payslips("completed"), 450);
    const auto stored = desk.service.collection(collections::hrPayrollRuns).doc(run->runId).get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_EQ(stored->get("processed"), DocumentValue(450));
    EXPECT_EQ(stored->get("skipped"), DocumentValue(1));
    EXPECT_EQ(stored->get("status"), DocumentValue("completed"));
    // With no attendance or leave stored everyone counts as present on the working days, so each
    // default structure pays its full net of 43,300; 450 of them make 19,485,000.
    EXPECT_EQ(stored->get("netTotal"), DocumentValue(450 * 43300.0));
    const auto payslip = desk.service.collection(collections::hrPayslips).limit(1).get();
    ASSERT_EQ(payslip->size(), 1);
    // The document repeats its own id as a field, and the two must agree.
    EXPECT_EQ(payslip->documents().front().get("id"), DocumentValue(payslip->documents().front().id()));
    // The books must show the same figure as the run's netTotal, which ties the posting to the run
    // document.
    EXPECT_EQ(desk.salaryExpense(), rupees(450 * 43300.0));
}

// An HR manager's payroll straight over `backend`, without access rules.
std::shared_ptr<HrRepository> payrollKeeperOver(std::shared_ptr<DocumentDatabaseBackend> backend) {
    // An optional, because the access source has to return one; it is then captured by copy, since
    // the repository outlives this function.
    const std::optional<AppUser> keeper = payrollUser(UserRole::hrManager);
    HrRepositoryOptions options;
    options.access = RegisterAccessSources{[keeper] { return keeper; }, [] { return std::optional(payrollSchool); }};
    // The caller is the service identity, so the role matters only to the repository's own
    // permission check. No posting service is set in the options.
    return std::make_shared<HrRepository>(DocumentDatabase(std::move(backend), serviceCallerIdentity()),
                                          std::move(options));
}

// The sizes of the commits that write payslips, in order.
class PayslipCommitSizes final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    std::vector<size_t> sizes;

    // Notes the size before forwarding, so the list shows the commits as they were asked for,
    // whatever their outcome.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // The first write decides for the whole commit. Commits that begin with another
        // collection, such as the one for the run document, are left out; the empty check has to
        // come before front().
        if (!writes.empty() && writes.front().key.collectionPath == collections::hrPayslips)
            sizes.push_back(writes.size());
        return ForwardingBackend::commit(caller, writes, reads);
    }
};

TEST(HrPayrollRun, WritesAndVoidsInBatchesOfAtMost400) {
    auto backend = std::make_shared<PayslipCommitSizes>(std::make_shared<MemoryDocumentDatabase>());
    const std::shared_ptr<HrRepository> hr = payrollKeeperOver(backend);
    std::vector<HrEmployee> employees;
    std::map<QString, SalaryStructure> structures;
    // With a limit of 400, 450 payslips must fall into one full batch and a rest of 50.
    for (int i = 0; i < 450; ++i) {
        employees.push_back(payrollEmployee(QString::asprintf("e%03d", i)));
        structures[employees.back().id] = SalaryStructure::defaultFor(employees.back().id);
    }
    ASSERT_TRUE(payrollRunOf(hr, employees, 3, 2025, structures));
    EXPECT_EQ(backend->sizes, std::vector<size_t>({400, 50}));
    // Cleared so that the next comparison shows the second run alone: two commits to void the old
    // payslips and two to write the new ones.
    backend->sizes.clear();
    ASSERT_TRUE(payrollRunOf(hr, employees, 3, 2025, structures));
    EXPECT_EQ(backend->sizes, std::vector<size_t>({400, 50, 400, 50})) << "the void, then the new payslips";
}

// The turn of the event loop of each query and commit: `tick` counts the turns.
class PayrollTurnLog final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    // Advanced by the test from a timer, not by this class.
    int tick = 0;
    std::vector<int> turns;

    // Queries and commits are the calls logged; anything else passes to the wrapped backend
    // without an entry.
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        turns.push_back(tick);
        return ForwardingBackend::runQuery(caller, query);
    }
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        turns.push_back(tick);
        return ForwardingBackend::commit(caller, writes, reads);
    }
};

// Builds enough data that reading, voiding and writing need several steps, then re-runs the month
// and checks that no two logged steps share a turn of the event loop.
TEST(HrPayrollRun, YieldsToTheEventLoopBetweenItsReadsAndBatches) {
    auto backend = std::make_shared<PayrollTurnLog>(std::make_shared<MemoryDocumentDatabase>());
    const std::shared_ptr<HrRepository> hr = payrollKeeperOver(backend);
    const DocumentDatabase service(backend, serviceCallerIdentity());
    std::vector<HrEmployee> employees;
    std::map<QString, SalaryStructure> structures;
    WriteBatch attendance = service.batch();
    for (int i = 0; i < 450; ++i) {
        employees.push_back(payrollEmployee(QString::asprintf("e%03d", i)));
        structures[employees.back().id] = SalaryStructure::defaultFor(employees.back().id);
        // The first 300 staff get attendance, two days each, which makes the 600 records; the
        // remaining 150 only have a structure.
        if (i >= 300) continue;
        // Two pages of the month's attendance.
        for (int day : {3, 4})
            attendance.set(service.collection(collections::attendance).doc(QString::asprintf("a%03d-%d", i, day)),
                           {{"schoolId", payrollSchool},
                            {"targetType", "staff"},
                            {"targetId", employees.back().id},
                            {"date", payrollDay(2025, 3, day)},
                            {"status", "absent"}});
        // The size grows by two per employee, so the batch is committed at exactly 398 after 199
        // staff. The last 202 records are committed after the loop.
        if (attendance.size() >= 398) {
            ASSERT_TRUE(attendance.commit());
            attendance = service.batch();
        }
    }
    ASSERT_TRUE(attendance.commit());
    // This first run leaves 450 payslips behind, so that the re-run below has something to void.
    ASSERT_TRUE(payrollRunOf(hr, employees, 3, 2025, structures));

    // A re-run, with a tick each turn of the event loop beside its steps.
    QObject ticking;
    // Each call schedules the next with a zero timer, so the counter moves on once per turn. The
    // `ticking` object is the timer's context: when it is destroyed at the end of the test, a
    // pending call is dropped and does not touch locals that are gone.
    std::function<void()> tick = [&] {
        ++backend->tick;
        QTimer::singleShot(0, &ticking, tick);
    };
    // The first call is made by hand to start the chain; the entries of the setup and the first
    // run are then cleared away.
    tick();
    backend->turns.clear();
    // The future is kept without pumping events, so the log can be checked before any step has had
    // a turn.
    const QFuture<FailureOr<PayrollRunResult>> rerun = HrRepository::processPayroll(hr, employees, 3, 2025, structures);
    EXPECT_TRUE(backend->turns.empty()) << "nothing is read or written in the call";
    const FailureOr<PayrollRunResult> run = payrollAnswer(rerun);
    ASSERT_TRUE(run) << run.failure().message.toStdString();
    EXPECT_EQ(run->processed, 450);
    // The holidays, two attendance pages, the leave, the void's page and two batches, the reservation, two
    // payslip batches and the run document: each in a turn of its own.
    EXPECT_GE(backend->turns.size(), 11u);
    // Looks for a neighbouring pair where the first turn is greater than or equal to the second.
    // Turns 4, 5, 7 have none and pass, while 4, 5, 5 would stop at the two fives.
    EXPECT_EQ(std::adjacent_find(backend->turns.begin(), backend->turns.end(), std::greater_equal<int>()),
              backend->turns.end())
        << "two reads or writes in one turn";
}

TEST(HrPayrollRun, ARunWithoutStructuresFailsAndPostsNothing) {
    PayrollDesk desk;
    // The staff are eligible, so this is not refused like an empty list: the call succeeds and
    // reports a run whose status is "failed", with both employees skipped.
    const auto run = desk.run({payrollEmployee("e1"), payrollEmployee("e2")}, 3, 2025, {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->status, "failed");
    EXPECT_EQ(run->processed, 0);
    EXPECT_EQ(run->skipped, 2);
    EXPECT_EQ(desk.payslips("completed"), 0);
    EXPECT_EQ(desk.salaryExpense(), Money());
}

// Follows one month through a run, a re-run and two voids, checking after each step that the
// payslip states and the books agree.
TEST(HrPayrollRun, ARerunVoidsEveryEarlierPayslipAndReversesTheEarlierVoucherOnce) {
    PayrollDesk desk;
    std::vector<HrEmployee> employees;
    for (int i = 0; i < 600; ++i)
        employees.push_back(payrollEmployee(QString::asprintf("e%03d", i)));
    const auto structures = desk.structuresFor(employees);
    const auto first = desk.run(employees, 3, 2025, structures);
    ASSERT_TRUE(first);
    EXPECT_EQ(desk.salaryExpense(), rupees(600 * 43300.0));
    // The same millisecond: the second run takes the next free id.
    const auto second = desk.run(employees, 3, 2025, structures);
    ASSERT_TRUE(second) << second.failure().message.toStdString();
    // The clock has not moved, so both runs start from the same milliseconds. The id of the first
    // is taken, and the second adds one instead of overwriting that run.
    EXPECT_NE(second->runId, first->runId);
    EXPECT_EQ(second->runId, QStringLiteral("PAY-202503-%1").arg(desk.clock.now().toMSecsSinceEpoch() + 1));
    EXPECT_EQ(desk.payslips("void"), 600);
    EXPECT_EQ(desk.payslips("completed"), 600);
    // First voucher, its reversal and the second voucher add up to one run: 25,980,000 and not
    // twice that.
    EXPECT_EQ(desk.salaryExpense(), rupees(600 * 43300.0)) << "one run's salary expense";

    const auto voided = desk.voidPeriod(3, 2025);
    ASSERT_TRUE(voided);
    EXPECT_EQ(*voided, 600);
    EXPECT_EQ(desk.salaryExpense(), Money());
    // Voiding again finds no completed payslip and must not reverse a voucher a second time, which
    // would push the expense below zero.
    const auto again = desk.voidPeriod(3, 2025);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0);
    EXPECT_EQ(desk.salaryExpense(), Money()) << "each voucher is reversed once";
    // The 600 payslips of each run are kept and marked void, not deleted.
    EXPECT_EQ(desk.payslips("void"), 1200);
    const auto empty = desk.voidPeriod(4, 2025);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, 0);
}

TEST(HrPayrollRun, OneRunOrVoidGoesAtATime) {
    PayrollDesk desk;
    const std::vector<HrEmployee> employees{payrollEmployee("e1")};
    // Started but not awaited, so this run is still under way when the next calls are made.
    const auto first = HrRepository::processPayroll(desk.hr, employees, 3, 2025, desk.structuresFor(employees));
    // The month differs on purpose: the refusal covers the repository's payroll work as a whole,
    // not just the same period.
    const auto secondRun = desk.run(employees, 4, 2025, desk.structuresFor(employees));
    ASSERT_FALSE(secondRun);
    EXPECT_EQ(secondRun.failure().message, "A payroll run or void is already under way");
    const auto voidDuringRun = desk.voidPeriod(3, 2025);
    ASSERT_FALSE(voidDuringRun);
    EXPECT_EQ(voidDuringRun.failure().message, "A payroll run or void is already under way");
    // The refused calls must not have disturbed the first run, which still completes and gives way
    // to the void below.
    ASSERT_TRUE(payrollAnswer(first));
    EXPECT_EQ(desk.payslips("completed"), 1);
    const auto voided = desk.voidPeriod(3, 2025);
    ASSERT_TRUE(voided) << "the run is over";
    EXPECT_EQ(*voided, 1);
    // The refused April run left no run document, so March's is the only one.
    EXPECT_EQ(desk.service.collection(collections::hrPayrollRuns).get()->size(), 1);
}

// The same refusal is expected from the run, the void and the saving of a structure, with the
// right to manage payroll missing. The accountant shows the other side: that role may run payroll.
TEST(HrPayrollRun, NeedsPayrollManage) {
    for (const UserRole role : {UserRole::teacher, UserRole::receptionist}) {
        PayrollDesk desk(role);
        const std::vector<HrEmployee> employees{payrollEmployee("e1")};
        const auto run = desk.run(employees, 3, 2025, desk.structuresFor(employees));
        ASSERT_FALSE(run);
        EXPECT_EQ(run.failure().message, "Permission denied: payrollManage");
        const auto voided = desk.voidPeriod(3, 2025);
        ASSERT_FALSE(voided);
        EXPECT_EQ(voided.failure().message, "Permission denied: payrollManage");
        const auto saved = desk.hr->saveSalaryStructure(SalaryStructure::defaultFor("e1"));
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.failure().message, "Permission denied: payrollManage");
    }
    PayrollDesk accountant(UserRole::accountant);
    const std::vector<HrEmployee> employees{payrollEmployee("e1")};
    EXPECT_TRUE(accountant.run(employees, 3, 2025, accountant.structuresFor(employees)));
}

TEST(HrPayrollRun, AFailedAttendanceReadPaysNobody) {
    PayrollDesk desk;
    const std::vector<HrEmployee> employees{payrollEmployee("e1")};
    ASSERT_TRUE(desk.run(employees, 3, 2025, desk.structuresFor(employees)));
    // The failures set up next apply to whatever operations come first. A posting still in the
    // queue would use one up, and the attendance read would then succeed.
    testing::drainEvents(); // the first run's posting is written
    // The holiday read tolerates its failure; the attendance read after it may not.
    desk.documents.ruledBackend()->failNextOperations(2, "unavailable");
    const auto run = desk.run(employees, 3, 2025, desk.structuresFor(employees));
    ASSERT_FALSE(run);
    // The earlier payslips stay completed because attendance is read before the void begins; in
    // the opposite order a failed read would leave the month without valid payslips.
    EXPECT_EQ(desk.payslips("completed"), 1) << "the earlier run stands";
    EXPECT_EQ(desk.payslips("void"), 0);
    EXPECT_EQ(desk.service.collection(collections::hrPayrollRuns).get()->size(), 1);
}

// Mixes records that should count with ones that should not, and compares the summaries for
// January and February.
TEST(HrAttendanceSummaries, CountTheMonthsStaffRecordsAndApprovedLeave) {
    PayrollDesk desk;
    HrEmployee asha = payrollEmployee("e1");
    // Record a1 is stored under this teacher id, and its late day must still end up in the summary
    // of e1.
    asha.teacherId = QStringLiteral("t-1");
    HrEmployee bala = payrollEmployee("e2");
    bala.staffId = QStringLiteral("s-2");
    const HrEmployee chitra = payrollEmployee("e3");
    const HrEmployee dev = payrollEmployee("e4");
    // Status and the overtime mark are recognised in any case. Of two marks in one note the first
    // counts, so this adds 2.5 hours and not 6.5.
    desk.storeAttendance("a1", "t-1", payrollDay(2025, 1, 6), "LATE", "OT:2.5 then ot:4");
    desk.storeAttendance("a2", "e1", payrollDay(2025, 1, 7), "Half Day");
    // Both "Half Day" and "halfDay" count as half a day. "1.2.3" is not a number, so this note
    // adds no overtime.
    desk.storeAttendance("a3", "e1", payrollDay(2025, 1, 8), "halfDay", "ot:1.2.3");
    // An excused day shows up in neither the present nor the absent days checked below.
    desk.storeAttendance("a4", "e1", payrollDay(2025, 1, 9), "excused");
    desk.storeAttendance("a5", "e1", payrollDay(2025, 1, 10), "absent", "", "student");
    desk.storeAttendance("a6", "e1", payrollDay(2025, 2, 3), "absent");
    // Late on the last evening of January, to show that the month's range reaches to the end of
    // its last day.
    desk.storeAttendance("a7", "e1", payrollDay(2025, 1, 31, 23), "present");
    const auto leaves = desk.service.collection(collections::hrLeaveRequests);
    // This leave crosses the month end and carries its own day count, while l2 has the same dates
    // without one. The pair shows the two ways in which leave days are worked out.
    ASSERT_TRUE(leaves.doc("l1").set({{"schoolId", payrollSchool},
                                      {"employeeId", "e2"},
                                      {"status", "approved"},
                                      {"fromDate", payrollDay(2025, 1, 30)},
                                      {"toDate", payrollDay(2025, 2, 2)},
                                      {"days", 4}}));
    ASSERT_TRUE(leaves.doc("l2").set({{"schoolId", payrollSchool},
                                      {"employeeId", "e3"},
                                      {"status", "approved"},
                                      {"fromDate", payrollDay(2025, 1, 30)},
                                      {"toDate", payrollDay(2025, 2, 2)}}));
    ASSERT_TRUE(leaves.doc("l3").set({{"schoolId", payrollSchool},
                                      {"employeeId", "t-1"},
                                      {"status", "approved"},
                                      {"fromDate", payrollDay(2025, 1, 20)},
                                      {"toDate", payrollDay(2025, 1, 21)}}));
    ASSERT_TRUE(leaves.doc("l4").set({{"schoolId", payrollSchool},
                                      {"employeeId", "e4"},
                                      {"status", "pending"},
                                      {"fromDate", payrollDay(2025, 1, 20)},
                                      {"toDate", payrollDay(2025, 1, 21)}}));
    const std::vector<HrEmployee> employees{asha, bala, chitra, dev};
    const auto january = payrollAnswer(desk.hr->loadAttendanceSummaries(employees, 1, payrollSchool, 2025));
    ASSERT_TRUE(january) << january.failure().message.toStdString();
    const EmployeeAttendanceSummary& a = january->at("e1");
    // January 2025 begins on a Wednesday and has 23 days from Monday to Friday.
    EXPECT_EQ(a.workingDays, 23);
    EXPECT_DOUBLE_EQ(a.presentDays, 3.0) << "late 1, two half days 0.5 each, present 1";
    EXPECT_EQ(a.lateDays, 1);
    EXPECT_DOUBLE_EQ(a.halfDays, 2);
    EXPECT_DOUBLE_EQ(a.absentDays, 0) << "the student record and February's are not counted";
    EXPECT_DOUBLE_EQ(a.overtimeHours, 2.5);
    // The stored count of 4 is taken as it stands and not cut to the two days that fall in
    // January; February below gives 4 as well.
    EXPECT_DOUBLE_EQ(january->at("e2").leaveDays, 4);
    EXPECT_DOUBLE_EQ(january->at("e2").presentDays, 0) << "leave alone pays in full with no present days";
    // Without a stored count the days inside the month are counted: 30 and 31 January here, 1 and
    // 2 February in the next summary. Those two are a Saturday and a Sunday, so calendar days
    // count and not working days.
    EXPECT_DOUBLE_EQ(january->at("e3").leaveDays, 2);
    // The pending request l4 does not count, which leaves e4 with no records at all and hence the
    // full 23 days.
    EXPECT_DOUBLE_EQ(january->at("e4").presentDays, 23) << "nothing counted: every working day present";
    EXPECT_DOUBLE_EQ(january->at("e4").leaveDays, 0);
    const auto february = payrollAnswer(desk.hr->loadAttendanceSummaries(employees, 2, payrollSchool, 2025));
    ASSERT_TRUE(february);
    EXPECT_DOUBLE_EQ(february->at("e2").leaveDays, 4);
    EXPECT_DOUBLE_EQ(february->at("e3").leaveDays, 2);
    EXPECT_DOUBLE_EQ(february->at("e1").absentDays, 1);
}

TEST(HrAttendanceSummaries, ReadEveryPageOfTheMonth) {
    PayrollDesk desk;
    WriteBatch batch = desk.service.batch();
    const auto attendance = desk.service.collection(collections::attendance);
    for (int i = 0; i < 2600; ++i) {
        // 2,500 records in March spread over 100 staff; 100 in April.
        const bool march = i < 2500;
        batch.set(attendance.doc(QString::asprintf("r%04d", i)),
                  {{"schoolId", payrollSchool},
                   {"targetType", "staff"},
                   {"targetId", QString::asprintf("e%03d", i % 100)},
                   {"date", march ? payrollDay(2025, 3, 1 + i % 28) : payrollDay(2025, 4, 2)},
                   {"status", "absent"}});
        // Six full batches take 2,400 records; the remaining 200 go in with the commit after the
        // loop.
        if (batch.size() == 400) {
            ASSERT_TRUE(batch.commit());
            batch = desk.service.batch();
        }
    }
    ASSERT_TRUE(batch.commit());
    std::vector<HrEmployee> employees;
    for (int i = 0; i < 100; ++i)
        employees.push_back(payrollEmployee(QString::asprintf("e%03d", i)));
    const auto march = payrollAnswer(desk.hr->loadAttendanceSummaries(employees, 3, payrollSchool, 2025));
    ASSERT_TRUE(march);
    // Summed over all staff, so a page that is lost or read twice changes the total whichever
    // employees it touches.
    double absent = 0;
    for (const auto& [id, summary] : *march)
        absent += summary.absentDays;
    EXPECT_DOUBLE_EQ(absent, 2500);
}

TEST(HrSalaryStructures, ReplaceTheMapsWholeAndKeepAStoredStartDate) {
    PayrollDesk desk;
    SalaryStructure sample = SalaryStructure::sampleFor("e1", QDate(2025, 3, 1));
    const auto saved = desk.hr->saveSalaryStructure(sample);
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    // The employee id is the document id too, which is why the second save lands on the same
    // document and the read below uses "e1".
    EXPECT_EQ(*saved, "e1");
    SalaryStructure plain = SalaryStructure::defaultFor("e1");
    // A single allowance replaces those of the sample. Were the map merged with the stored one,
    // the sample's transport entry would survive.
    plain.allowances = {{QStringLiteral("medical"), rupees(500)}};
    ASSERT_TRUE(desk.hr->saveSalaryStructure(plain));
    const auto stored = desk.service.collection(collections::hrSalaryStructures).doc("e1").get();
    const DocumentMap allowances = stored->get("allowances").toMap();
    EXPECT_EQ(allowances.size(), 1) << "transport is gone";
    EXPECT_EQ(stored->get("basic"), DocumentValue(30000.0));
    // The date passed to sampleFor is still stored as a timestamp after the second save, to which
    // no date was given.
    EXPECT_TRUE(stored->get("effectiveFrom").isTimestamp());
    // Neither structure was given a school here; the repository adds that of the signed-in user
    // when saving.
    EXPECT_EQ(stored->get("schoolId"), DocumentValue(payrollSchool));

    std::vector<SalaryStructure> structures;
    // Each event replaces the vector with the complete list. The vector is declared before the
    // subscription, so it is still there when the subscription ends.
    Subscription watching = desk.hr->watchSalaryStructures([&](const FailureOr<std::vector<SalaryStructure>>& event) {
        ASSERT_TRUE(event);
        structures = *event;
    });
    // A structure of another school, written past the repository. The watch must leave it out, so
    // one entry is expected after the drain.
    ASSERT_TRUE(desk.service.collection(collections::hrSalaryStructures)
                    .doc("other")
                    .set({{"employeeId", "x"}, {"schoolId", "school-b"}}));
    testing::drainEvents();
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(structures.front().gross(), rupees(46500));
}

} // namespace
} // namespace morvik
