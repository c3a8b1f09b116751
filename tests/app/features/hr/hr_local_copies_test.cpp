/*
 * Checks that a desk's local copies of HR data stay in step with the cloud, so that its local
 * reports agree with what the cloud holds. Each HrCopiesDesk pairs a repository with its own local
 * store; repository calls and open watch lists feed that store, and the reports are read from it.
 * The tests run payroll twice, change or delete documents from elsewhere, let events drain, and
 * compare the desk's report with held(), which reads the cloud. Both sides are reduced to the same
 * text by id, so whole maps can be compared.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/async/future_outcome.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_filter_set.h"
#include "app/core/session/user_role.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/shell/tenant_access_rule_table.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <map>

namespace morvik {
namespace {

const QString copiesSchool = QStringLiteral("school-a");
// One run gives 200 payslips, so the counts below are this number or one short of it. The second
// test also deletes e200 by name, so a smaller staff would break it.
constexpr int copiesStaff = 200;

// One desk of the school's HR manager: its own client of the cloud and its own local store.
struct HrCopiesDesk {
    // The repository is given the address of this object's own store and of the caller's clock, so
    // a desk must stay where it was built and the clock must outlive it.
    HrCopiesDesk(const std::shared_ptr<DocumentDatabaseBackend>& cloud, const Clock& clock)
        : local(LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock))) {
        HrRepositoryOptions options;
        options.access = RegisterAccessSources{[user = manager] { return std::optional(user); },
                                               [] { return std::optional(copiesSchool); }};
        options.clock = &clock;
        options.localDb = &local;
        hr = std::make_shared<HrRepository>(
            DocumentDatabase(cloud, CallerIdentity{manager.uid, userRoleString(manager.role), copiesSchool}),
            std::move(options));
    }

    // Waits by processing events instead of blocking on the future, so work that needs the event
    // loop can finish. The month is fixed to March 2025, which is what makes a second call a
    // rerun.
    FailureOr<PayrollRunResult> run(const std::vector<HrEmployee>& staff,
                                    const std::map<QString, SalaryStructure>& structures) const {
        const auto future = HrRepository::processPayroll(hr, staff, 3, 2025, structures);
        EXPECT_TRUE(testing::processEventsUntil([&] { return future.isFinished(); }, 10000));
        return futureAnswer(future);
    }
    // This desk's local report of `key` for the school: each row's status (and, for payslips, net pay)
    // by id.
    std::map<QString, QString> report(const QString& key) const {
        ReportFilterSet filters;
        filters.schoolId = copiesSchool;
        // Only the local store is passed and the other two arguments are null, so a row shows up
        // here only if it was copied to this desk.
        const auto rows = ReportDataSource(local, nullptr, nullptr).fetch(key, filters);
        EXPECT_TRUE(rows);
        std::map<QString, QString> shown;
        if (rows)
            for (const Json& row : *rows)
                shown[QString::fromStdString(row["id"].get<std::string>())] = copiesRowText(row);
        return shown;
    }
    // This desk's copies of the school's payslips: each one's status by id.
    std::map<QString, QString> payslipCopies() const {
        // Reads the store directly and so keeps voided payslips, which the payroll report leaves
        // out. Tests can thus see that old copies were marked void and not just hidden.
        std::map<QString, QString> copies;
        for (const Json& row : local.getAll(LocalEntityType::hrPayslip, copiesSchool))
            copies[QString::fromStdString(row["id"].get<std::string>())] =
                QString::fromStdString(row["status"].get<std::string>());
        return copies;
    }
    // A completed row with an amount of 25000 gives "completed 25000"; a row without a numeric
    // amount gives its status alone. held() builds the same text from the cloud's net pay with the
    // same number formatting, so the two must change together.
    static QString copiesRowText(const Json& row) {
        QString text = QString::fromStdString(row["status"].get<std::string>());
        if (row.contains("amount") && row["amount"].is_number())
            text += QStringLiteral(" ") + QString::number(row["amount"].get<double>());
        return text;
    }

    AppUser manager{.uid = QStringLiteral("hr-1"), .role = UserRole::hrManager, .schoolId = copiesSchool};
    LocalDatabase local;
    // Declared after local so that it is destroyed first, while the store it was given still
    // exists.
    std::shared_ptr<HrRepository> hr;
};

// Two desks of one school on one cloud under the application's access rules, with the school's staff
// stored.
class HrLocalCopiesTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        cloud = GetParam().make(folder.path(), systemCommitTime);
        ASSERT_TRUE(cloud);
        cloud->setAccessRules(tenantAccessRulesFor(cloud, tenantAccessRuleTable()));
        const DocumentDatabase stored = service();
        WriteBatch batch = stored.batch();
        for (int i = 1; i <= copiesStaff; ++i) {
            HrEmployee employee;
            employee.id = QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0'));
            employee.schoolId = copiesSchool;
            employee.employeeCode = QStringLiteral("EMP-") + employee.id;
            employee.firstName = QStringLiteral("Staff");
            employee.lastName = employee.id;
            employee.status = EmployeeStatus::active;
            batch.set(stored.collection(collections::hrEmployees).doc(employee.id), hrEmployeeToDocument(employee));
            structures[employee.id] = SalaryStructure::defaultFor(employee.id);
            // Moved last, because the batch and the structures above still read employee.id, which
            // a move may leave empty.
            staff.push_back(std::move(employee));
        }
        ASSERT_TRUE(batch.commit());
    }

    DocumentDatabase service() const { return DocumentDatabase(cloud, serviceCallerIdentity()); }
    // What the cloud holds for `collection` of the school, as the desk's report shows it.
    std::map<QString, QString> held(const QString& collection) const {
        std::map<QString, QString> shown;
        for (const DocumentSnapshot& document :
             *service().collection(collection).whereEqualTo("schoolId", copiesSchool).get()) {
            QString text = document.get("status").toText();
            // Documents without net, such as employees and leave requests, come out as a bare
            // status, matching report rows that have no amount.
            if (document.contains("net")) text += QStringLiteral(" ") + QString::number(document.get("net").toNumber());
            shown[document.id()] = text;
        }
        return shown;
    }
    // The pay of the school: its payslips but those of voided runs.
    static std::map<QString, QString> paidOf(std::map<QString, QString> payslips) {
        // The map is taken by value because entries are erased from it. Matching the start of the
        // text is needed because a voided payslip reads like "void 25000".
        std::erase_if(payslips, [](const auto& payslip) { return payslip.second.startsWith(QStringLiteral("void")); });
        return payslips;
    }
    // Compares the first word alone, so "completed 25000" counts as completed whatever the pay.
    static qsizetype counted(const std::map<QString, QString>& shown, const QString& status) {
        return std::count_if(shown.begin(), shown.end(),
                             [&](const auto& row) { return row.second.section(' ', 0, 0) == status; });
    }

    // Declared first and so destroyed last, after the backend that was given its path.
    testing::TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2025, 3, 28), QTime(10, 0))};
    std::shared_ptr<DocumentDatabaseBackend> cloud;
    std::vector<HrEmployee> staff;
    std::map<QString, SalaryStructure> structures;
};

TEST_P(HrLocalCopiesTest, ARerunOnThisDeskVoidsTheEarlierCopiesAndItsReportCountsTheMonthOnce) {
    HrCopiesDesk desk(cloud, clock);
    ASSERT_TRUE(desk.run(staff, structures));
    // Puts five minutes between the runs, so they do not share one time.
    clock.advanceSeconds(300);
    ASSERT_TRUE(desk.run(staff, structures));
    const std::map<QString, QString> copies = desk.payslipCopies();
    // The first run's 200 copies turn void and the second run adds 200 completed ones, 400 in all.
    // No list is being watched here, so the rerun itself has to void the older copies in the local
    // store.
    EXPECT_EQ(counted(copies, "void"), copiesStaff) << "without reading the cloud again";
    EXPECT_EQ(counted(copies, "completed"), copiesStaff);
    const std::map<QString, QString> report = desk.report("payroll");
    EXPECT_EQ(counted(report, "completed"), copiesStaff) << "the month counted once";
    // Ids and net pay must agree with the cloud as well, not just the number of rows.
    EXPECT_EQ(report, paidOf(held(collections::hrPayslips)));
}

TEST_P(HrLocalCopiesTest, AfterARerunAndDecisionsOnAnotherDeskThisDesksReportsMatchTheCloud) {
    // The desks share the cloud and the clock but not the local store, so otherDesk's work reaches
    // thisDesk's copies only through what thisDesk reads from the cloud.
    HrCopiesDesk thisDesk(cloud, clock);
    HrCopiesDesk otherDesk(cloud, clock);
    ASSERT_TRUE(thisDesk.run(staff, structures));
    // schoolId is not set on this request, yet the report below is filtered by school and must
    // list it.
    LeaveRequest leave;
    leave.employeeId = "e001";
    leave.employeeName = "Staff e001";
    leave.fromDate = QDateTime(QDate(2025, 4, 2), QTime(0, 0), Qt::LocalTime);
    leave.toDate = QDateTime(QDate(2025, 4, 3), QTime(0, 0), Qt::LocalTime);
    leave.days = 2;
    leave.createdAt = clock.now();
    const auto applied = thisDesk.hr->applyLeave(leave);
    ASSERT_TRUE(applied) << applied.failure().message.toStdString();
    EXPECT_EQ(thisDesk.report("hr_leave"), (std::map<QString, QString>{{*applied, "pending"}}));

    // This desk's lists stay open while the other desk works.
    std::vector<Subscription> lists;
    // The callbacks are empty because the test looks at the copies made while a list is open, not
    // at what the list delivers. The vector keeps the subscriptions alive to the end of the test
    // and, being declared after the desks, is destroyed before them.
    lists.push_back(thisDesk.hr->watchLeaves([](const auto&) {}));
    lists.push_back(thisDesk.hr->watchEmployees([](const auto&) {}));
    clock.advanceSeconds(300);
    // Voids the 200 payslips of thisDesk's run on the cloud and adds 200 new ones. thisDesk
    // watches no payslips at this point, so it has to catch up when it opens that list later.
    ASSERT_TRUE(otherDesk.run(staff, structures));
    ASSERT_TRUE(otherDesk.hr->decideLeave("hr-1", *applied, LeaveRequestStatus::approved));
    ASSERT_TRUE(otherDesk.hr->updateEmployeeStatus("e002", EmployeeStatus::resigned));
    // An employee and a payslip the cloud no longer holds.
    ASSERT_TRUE(service().collection(collections::hrEmployees).doc("e200").remove());
    // Voided payslips exist only once the rerun is done, so this query has to follow it; before
    // that, front() would have nothing to return.
    const QString gone =
        service().collection(collections::hrPayslips).whereEqualTo("status", "void").get()->documents().front().id();
    ASSERT_TRUE(service().collection(collections::hrPayslips).doc(gone).remove());
    // Lets the open leave and employee lists receive the changes and the deletion before the
    // payslip list is opened.
    testing::drainEvents();

    // The payroll desk's list of the month, as this desk reads it.
    lists.push_back(thisDesk.hr->watchPayslips([](const auto&) {}, PayslipFilter{3, 2025, std::nullopt}));
    // The new list's first answer arrives through the event loop, so a report taken before this
    // could still show the earlier payslips.
    testing::drainEvents();
    const std::map<QString, QString> payroll = thisDesk.report("payroll");
    // Still 200, because e200 was deleted after the rerun had already paid that employee.
    EXPECT_EQ(counted(payroll, "completed"), copiesStaff) << "the month counted once";
    EXPECT_EQ(payroll, paidOf(held(collections::hrPayslips)));
    // 200 voided less the deleted one leaves 199: a copy whose payslip is gone from the cloud must
    // go too, not linger as void.
    EXPECT_EQ(counted(thisDesk.payslipCopies(), "void"), copiesStaff - 1);
    EXPECT_EQ(thisDesk.report("hr_leave"), held(collections::hrLeaveRequests));
    EXPECT_EQ(thisDesk.report("hr_leave").at(*applied), "approved");
    EXPECT_EQ(thisDesk.report("hr_employees").at("e002"), "resigned");
    // Comparing whole maps catches leftover copies as well as outdated ones.
    EXPECT_EQ(thisDesk.report("hr_employees"), held(collections::hrEmployees));
    EXPECT_FALSE(thisDesk.report("hr_employees").contains("e200"));
}

// Runs both tests on the in-memory and the SQLite cloud; the desks' local stores are in memory
// either way.
INSTANTIATE_TEST_SUITE_P(Backends, HrLocalCopiesTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
