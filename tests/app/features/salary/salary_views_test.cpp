/*
 * Checks how salary records are read, from one JSON record up to the labels on screen. Documents
 * are stored, a load is started through the adapter or a provider, pending events are drained, and
 * the result is compared. The expected lists merge HR payslips with legacy records, which fill the
 * periods that no usable payslip covers. Time comes from manual clocks and a manual scheduler, so
 * the fallback's limit is reached by advancing the scheduler and not by waiting.
 */
#include "app/features/salary/data/salary_record_dto.h"
#include "app/features/salary/data/salary_repository_hr_adapter.h"
#include "app/features/salary/presentation/salary_providers.h"
#include "app/features/salary/presentation/salary_screens.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/features/hr/data/payroll_documents.h"
#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

#include "support/event_loop.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString salarySchool = QStringLiteral("school-a");

AppUser salaryUser(UserRole role, const QString& uid = QStringLiteral("acc-1"),
                   const QString& school = QStringLiteral("school-a")) {
    return AppUser{.uid = uid, .role = role, .schoolId = school};
}

// Gives a full record of twelve keys, so a case can spoil one and leave the rest valid. Nothing
// ties the net to the other amounts: 30000 + 5000 - 1000 makes the usual 34000, while the screen
// test passes 34000.5.
Json legacyJson(const char* id, const char* employee, int month, int year, double net) {
    return Json{{"id", id},
                {"schoolId", toStd(salarySchool)},
                {"employeeId", employee},
                {"role", "Teacher"},
                {"month", month},
                {"year", year},
                {"basicPay", 30000.0},
                {"allowances", 5000.0},
                {"deductions", 1000.0},
                {"netPay", net},
                {"paymentDate", "2024-12-31T10:00:00.000"},
                {"status", "paid"}};
}

// The document id is taken from the JSON, so "id" must be present and be text. A failed write ends
// this helper but not the calling test, because ASSERT_TRUE merely returns from the function it
// stands in.
void storeLegacy(const DocumentDatabase& service, const Json& json) {
    ASSERT_TRUE(service.collection(collections::salaryRecords)
                    .doc(QString::fromStdString(json["id"].get<std::string>()))
                    .set(documentMapFromJson(json)));
}

// These amounts make a stored basic and a derived one differ. Basic 30000, hra 10000 and da 4000
// add up to 44000, which is 2000 short of the gross of 46000; without the basic line, gross less
// the two allowances gives 32000. The net is 46000 - 2700 = 43300.
void storeSalaryPayslip(const DocumentDatabase& service, const QString& id, const QString& employee, int month,
                        int year, const QString& status = QStringLiteral("completed"),
                        const QString& department = QStringLiteral("Science"), bool withBasic = true) {
    Payslip p;
    p.schoolId = salarySchool;
    p.employeeId = employee;
    p.employeeName = employee;
    p.month = month;
    p.year = year;
    p.gross = rupees(46000);
    p.deductions = rupees(2700);
    p.net = rupees(43300);
    p.status = status;
    p.createdAt = QDateTime(QDate(year, month, 28), QTime(9, 0));
    p.department = department;
    if (withBasic) p.breakdown.emplace_back(QStringLiteral("basic"), rupees(30000));
    p.breakdown.emplace_back(QStringLiteral("hra"), rupees(10000));
    p.breakdown.emplace_back(QStringLiteral("da"), rupees(4000));
    p.breakdown.emplace_back(QStringLiteral("pf"), rupees(1500));
    ASSERT_TRUE(service.collection(collections::hrPayslips).doc(id).set(payslipToDocument(p)));
}

struct SalaryDtoCase {
    const char* name;
    const char* key;
    std::optional<Json> value; // none: the key is removed
    bool reads;
};

// Each case starts from a valid record and changes one key, so a refused read can be put down to
// that key.
TEST(SalaryRecordDto, ReadsEveryKeyStrictly) {
    const std::vector<SalaryDtoCase> cases{
        {"the whole form", "month", Json(3.9), true},
        {"a missing key", "role", std::nullopt, false},
        {"a number as text", "netPay", Json("100"), false},
        {"a date that is no ISO text", "paymentDate", Json("31/12/2024"), false},
        {"a date that is no text", "paymentDate", Json(5), false},
    };
    for (const SalaryDtoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = legacyJson("r1", "e1", 12, 2024, 34000);
        if (c.value)
            json[c.key] = *c.value;
        else
            json.erase(c.key);
        const FailureOr<SalaryRecordDto> dto = SalaryRecordDto::fromJson(json);
        ASSERT_EQ(bool(dto), c.reads) << (dto ? "" : dto.failure().message.toStdString());
        // The refused cases end here; what follows holds for the case with month 3.9, which is cut
        // to 3 and not rounded to 4.
        if (!dto) continue;
        EXPECT_EQ(dto->record.month, 3) << "by truncation";
        EXPECT_EQ(dto->record.netPay, rupees(34000));
        Json written = dto->toJson();
        EXPECT_EQ(written.size(), 12u);
        EXPECT_EQ(SalaryRecordDto::fromJson(written).value(), *dto);
        EXPECT_EQ(std::hash<SalaryRecordDto>()(*dto), std::hash<SalaryRecord>()(dto->toDomain()));
        EXPECT_TRUE(dto->toString().startsWith("SalaryRecordDto(id: r1, schoolId: school-a, employeeId: e1, "
                                               "role: Teacher, month: 3, year: 2024, basicPay: 30000.0,"));
        EXPECT_TRUE(dto->toDomain().toString().startsWith("SalaryRecord(id: r1,"));
    }
}

// The adapter over the application's rules as an accountant, on a manual wait.
class SalaryDesk {
public:
    // The adapter is built in the body, once the clock, the scheduler and the document store
    // exist. Members are destroyed in reverse order, so the desk also lets go of it before them.
    explicit SalaryDesk(AppUser user = salaryUser(UserRole::accountant))
        : documents(user), service(documents.service()) {
        // Captured by value below, since the adapter may ask who is signed in after the
        // constructor's parameter is gone.
        const std::optional<AppUser> signedIn = user;
        adapter = std::make_shared<SalaryRepositoryHrAdapter>(
            *documents.asSignedInUser(),
            RegisterAccessSources{[signedIn] { return signedIn; }, [] { return std::optional(salarySchool); }},
            scheduler, clock);
    }
    // Draining events does not move the manual scheduler, so a load that waits on a delay needs
    // advance() first. A future still open becomes a "pending" failure here, because
    // QFuture::result() would block and hang the test.
    static FailureOr<std::vector<SalaryRecord>> resultOf(QFuture<FailureOr<std::vector<SalaryRecord>>> future) {
        testing::drainEvents();
        EXPECT_TRUE(future.isFinished());
        return future.isFinished() ? future.result() : FailureOr<std::vector<SalaryRecord>>(ServerFailure("pending"));
    }

    ManualClock clock{QDateTime(QDate(2025, 2, 20), QTime(10, 0))};
    std::shared_ptr<ManualDelayScheduler> scheduler = std::make_shared<ManualDelayScheduler>();
    testing::RuledDocuments documents;
    DocumentDatabase service;
    std::shared_ptr<SalaryRepositoryHrAdapter> adapter;
};

// Keeps the order of the list, so comparing with an expected list checks sorting as well as
// content.
QStringList periodsOf(const std::vector<SalaryRecord>& records) {
    QStringList periods;
    for (const SalaryRecord& r : records)
        periods << QStringLiteral("%1/%2 %3").arg(r.month).arg(r.year).arg(r.id);
    return periods;
}

// Employee e1 has payslips for January and February 2025 and a void one for November 2024, plus
// legacy records for those months and December. The payslips win for January and February, so
// l-jan and l-feb drop out, while December and November come from the legacy side, newest month
// first.
TEST(SalaryRepositoryHrAdapter, PrefersPayslipsAndFillsTheOtherPeriodsFromLegacyRecords) {
    SalaryDesk desk;
    storeSalaryPayslip(desk.service, "p-jan", "e1", 1, 2025);
    // With an empty department and no basic line, the record is expected to fall back to the role
    // "employee" and to a basic worked out from the gross.
    storeSalaryPayslip(desk.service, "p-feb", "e1", 2, 2025, "completed", "", false);
    storeSalaryPayslip(desk.service, "p-old", "e1", 11, 2024, "void");
    storeSalaryPayslip(desk.service, "p-other", "e2", 1, 2025);
    storeLegacy(desk.service, legacyJson("l-dec", "e1", 12, 2024, 34000));
    storeLegacy(desk.service, legacyJson("l-jan", "e1", 1, 2025, 34000));
    storeLegacy(desk.service, legacyJson("l-feb", "e1", 2, 2025, 34000));
    storeLegacy(desk.service, legacyJson("l-nov", "e1", 11, 2024, 34000));
    const auto history = SalaryDesk::resultOf(desk.adapter->getSalaryHistory(salarySchool, "e1"));
    ASSERT_TRUE(history) << history.failure().message.toStdString();
    EXPECT_EQ(periodsOf(*history), QStringList({"2/2025 p-feb", "1/2025 p-jan", "12/2024 l-dec", "11/2024 l-nov"}))
        << "a void payslip lets its month's legacy record show";
    const SalaryRecord& february = history->front();
    EXPECT_EQ(february.role, "employee");
    // This is hra 10000 plus da 4000; pf is in the same breakdown but is not counted as an
    // allowance.
    EXPECT_EQ(february.allowances, rupees(14000));
    EXPECT_EQ(february.basicPay, rupees(32000)) << "gross less allowances";
    EXPECT_EQ(february.netPay, rupees(43300));
    EXPECT_EQ((*history)[1].role, "Science");
    EXPECT_EQ((*history)[1].basicPay, rupees(30000));

    const auto january = SalaryDesk::resultOf(desk.adapter->getSalaryReports(salarySchool, 1, 2025));
    ASSERT_TRUE(january);
    EXPECT_EQ(periodsOf(*january).size(), 2);
    // Stored last because it stays in the database and would make the loads above fail too. It
    // lacks the month, the amounts and the date.
    storeLegacy(desk.service, Json{{"id", "broken"}, {"schoolId", toStd(salarySchool)}, {"employeeId", "e1"}});
    EXPECT_FALSE(SalaryDesk::resultOf(desk.adapter->getSalaryHistory(salarySchool, "e1")))
        << "an unreadable legacy record fails the load";
}

// Two ways out of a failed payslip read: in the first the live payslips arrive when events are
// drained, in the second the wait runs out first and the load settles for the legacy records.
TEST(SalaryRepositoryHrAdapter, FallsBackToTheLivePayslipsForAtMostEightSeconds) {
    {
        SalaryDesk desk;
        storeSalaryPayslip(desk.service, "p-jan", "e1", 1, 2025);
        desk.documents.ruledBackend()->failNextOperations(1, "unavailable");
        const auto live = SalaryDesk::resultOf(desk.adapter->getSalaryHistory(salarySchool, "e1"));
        ASSERT_TRUE(live);
        EXPECT_EQ(periodsOf(*live), QStringList{"1/2025 p-jan"});
    }
    SalaryDesk desk;
    storeSalaryPayslip(desk.service, "p-jan", "e1", 1, 2025);
    storeLegacy(desk.service, legacyJson("l-dec", "e1", 12, 2024, 34000));
    desk.documents.ruledBackend()->failNextOperations(1, "unavailable");
    auto future = desk.adapter->getSalaryHistory(salarySchool, "e1");
    // Together with the 1 ms step below this pins the limit from both sides: the load is still
    // open after 7999 ms and may finish at 8000 ms.
    desk.scheduler->advance(std::chrono::milliseconds(7999));
    EXPECT_FALSE(future.isFinished());
    desk.scheduler->advance(std::chrono::milliseconds(1));
    const auto timedOut = SalaryDesk::resultOf(future);
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(periodsOf(*timedOut), QStringList{"12/2024 l-dec"}) << "the legacy records alone";
}

// The salary views of `user`, over the application's rules, with the school in effect `inEffect`.
class SalaryViews : public testing::RuledSignedInContainer {
public:
    // start() runs in the body because the override hands out the address of clock, which does not
    // exist yet while the base class is being constructed.
    explicit SalaryViews(AppUser user) : RuledSignedInContainer(user) {
        start({hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>()),
               clockProvider.overrideWithValue(&clock)});
    }
    // The subscription is kept as a member so the provider stays watched while events are drained
    // and afterwards. What comes back may be a value or an error, so callers check before they
    // take either.
    template <class P> AsyncValue<std::vector<SalaryRecord>> loaded(const P& provider) {
        subscriptions.push_back(container().watch(provider, [](const auto&) {}));
        testing::drainEvents();
        return container().read(provider);
    }
    // The dashboard is given no month, so this date makes February 2025 the month it shows.
    ManualClock clock{QDateTime(QDate(2025, 2, 20), QTime(10, 0))};
    std::vector<Subscription> subscriptions;
};

TEST(SalaryViewProviders, ReadTheSchoolInEffectAndKeepOthersToTheirOwnHistory) {
    {
        // An administrator reads the whole month of the school in effect.
        SalaryViews views(salaryUser(UserRole::schoolAdmin, "admin-1", salarySchool));
        storeSalaryPayslip(views.service(), "p-feb", "e1", 2, 2025);
        const auto reports = views.loaded(salaryReportsProvider(PayrollPeriod{2, 2025}));
        ASSERT_TRUE(reports.hasValue()) << (reports.hasError() ? reports.failure().message.toStdString() : "");
        EXPECT_EQ(reports.value().size(), 1u);
    }
    // The uid doubles as the employee id, which is what makes p-own and l-own this teacher's own
    // records.
    SalaryViews teacher(salaryUser(UserRole::teacher, "t-1"));
    storeSalaryPayslip(teacher.service(), "p-own", "t-1", 1, 2025);
    storeSalaryPayslip(teacher.service(), "p-other", "t-2", 1, 2025);
    storeLegacy(teacher.service(), legacyJson("l-own", "t-1", 12, 2024, 34000));
    const auto own = teacher.loaded(salaryHistoryProvider("t-1"));
    ASSERT_TRUE(own.hasValue()) << (own.hasError() ? own.failure().message.toStdString() : "");
    EXPECT_EQ(periodsOf(own.value()), QStringList({"1/2025 p-own", "12/2024 l-own"}));
    const auto other = teacher.loaded(salaryHistoryProvider("t-2"));
    ASSERT_TRUE(other.hasError());
    EXPECT_EQ(other.failure().message, "Permission denied: salaryView");
    // Refused as a whole, although the month also holds the teacher's own payslip.
    const auto month = teacher.loaded(salaryReportsProvider(PayrollPeriod{1, 2025}));
    ASSERT_TRUE(month.hasError());
    EXPECT_EQ(month.failure().message, "Permission denied: salaryView");
}

QStringList salaryTexts(const QWidget& screen) {
    QStringList texts;
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

TEST(SalaryScreens, ShowRupeesAndTheirEmptyTexts) {
    SalaryViews views(salaryUser(UserRole::accountant));
    {
        SalaryDashboardScreen dashboard(views.container());
        SalaryHistoryScreen history(views.container(), "e1");
        testing::drainEvents();
        EXPECT_TRUE(salaryTexts(dashboard).contains("No salary records found for this month."));
        EXPECT_TRUE(salaryTexts(history).contains("No salary history found."));
    }
    storeSalaryPayslip(views.service(), "p-feb", "e1", 2, 2025);
    // No employee document with the id "gone" is stored, so the dashboard has to name this payslip
    // without one.
    storeSalaryPayslip(views.service(), "p-gone", "gone", 2, 2025);
    HrEmployee asha;
    asha.id = QStringLiteral("e1");
    asha.schoolId = salarySchool;
    asha.employeeCode = QStringLiteral("EMP-7");
    asha.firstName = QStringLiteral("Asha");
    asha.lastName = QStringLiteral("Rao");
    asha.status = EmployeeStatus::active;
    ASSERT_TRUE(views.service().collection(collections::hrEmployees).doc(asha.id).set(hrEmployeeToDocument(asha)));
    // The half rupee shows that two decimals are printed and that the net is shown as stored: the
    // parts would add up to 34000.00.
    storeLegacy(views.service(), legacyJson("l-dec", "e1", 12, 2024, 34000.5));
    SalaryDashboardScreen dashboard(views.container());
    SalaryHistoryScreen history(views.container(), "e1");
    testing::drainEvents();
    const QStringList month = salaryTexts(dashboard);
    EXPECT_TRUE(month.contains("Asha Rao (EMP-7) - Science")) << month.join(" | ").toStdString();
    EXPECT_TRUE(month.contains("Employee not found (gone) - Science")) << "the id only of an employee with no record";
    EXPECT_TRUE(month.contains("Net Pay: ₹43,300.00 | Status: completed"));
    EXPECT_TRUE(month.contains("2/2025"));
    const QStringList past = salaryTexts(history);
    EXPECT_TRUE(past.contains("2/2025 - ₹43,300.00")) << past.join(" | ").toStdString();
    EXPECT_TRUE(past.contains("12/2024 - ₹34,000.50"));
    EXPECT_TRUE(past.contains("Basic: ₹30,000.00 | Allowances: ₹5,000.00 | Deductions: ₹1,000.00"));
    EXPECT_TRUE(past.contains("paid"));
    for (const QString& text : month + past)
        EXPECT_FALSE(text.contains(u'$')) << text.toStdString();
}

} // namespace
} // namespace morvik
