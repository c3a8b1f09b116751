/*
 * Drives the reports dashboard through its real route and checks the attendance and fee figures,
 * the cards each role is offered, the pages behind them and the CSV, Excel and PDF exports. Apart
 * from the heading check, the tests build a ReportsHarness for a user, store documents if the case
 * needs them, open "/dashboard/reports" and then look at visible labels, chart series, exported
 * files or print jobs. Reads and exports finish on the event loop, so results are inspected only
 * after a settle call. Records a figure should count must be stored before the route opens,
 * because the figures are then kept until the school changes.
 */
#include "app/features/reports/presentation/screens/reports_dashboard_screen.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/transport/data/transport_collections.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/features/reports/presentation/screens/audit_logs_screen.h"
#include "app/features/reports/presentation/screens/report_list_screen.h"
#include "app/features/reports/presentation/widgets/export_format_dialog.h"

#include "reports_harness.h"

#include <gtest/gtest.h>

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCore/QFile>
#include <QtWidgets/QPushButton>

#include <functional>

namespace morvik::testing {
namespace {

// Stores the three groups one after another under school-a. Calling it twice on one harness starts
// again at att-0000 and so reuses the ids of the first call.
void storeReportsAttendance(ReportsHarness& env, int present, int capitalised, int absent) {
    // One counter runs through all three groups so that their ids never collide: 93, 7 and 0 give
    // att-0000 to att-0092 as "present" and att-0093 to att-0099 as "Present".
    int n = 0;
    const auto add = [&](int count, const char* status) {
        for (int i = 0; i < count; ++i)
            env.store(collections::attendance, QStringLiteral("att-%1").arg(n++, 4, 10, QLatin1Char('0')),
                      {{"status", status}, {"dateKey", "2026-05-01"}});
    };
    add(present, "present");
    add(capitalised, "Present");
    add(absent, "absent");
}

// The second payment has no amount on purpose. The expected total is 1200 + 800.5 = 2000.5, so a
// missing amount adds nothing and causes no error.
void storeReportsPayments(ReportsHarness& env) {
    env.store(collections::feePayments, "p1", {{"amount", 1200}});
    env.store(collections::feePayments, "p2", {{"receiptNumber", "R-2"}});
    env.store(collections::feePayments, "p3", {{"amount", 800.5}});
}

// Only visible, non-empty labels of the whole window are returned, so text on a hidden widget does
// not count as shown.
QStringList reportsDashboardTexts(ReportsHarness& env) {
    return reportsLabelTexts(*env.window);
}

// The chart series of the card's view, or null while the card shows no chart.
template <class Series> Series* reportsChartSeries(ReportsHarness& env, const char* view) {
    // The view is found by its object name, so renaming it in the screen makes every lookup here
    // return null.
    auto* chart = env.window->findChild<QChartView*>(QString::fromLatin1(view));
    if (!chart || chart->chart()->series().isEmpty()) return nullptr;
    // The cast also gives null when the first series is of another type, so a pie asked for as
    // bars counts as no chart.
    return qobject_cast<Series*>(chart->chart()->series().front());
}

// One arrangement of stored records and what both cards must then show. A figure and its text are
// judged separately, so one card may show a chart while the other shows a message.
struct ReportsFigureCase {
    const char* name;
    // Runs after the harness exists and before the dashboard opens, so that the first read already
    // finds the records.
    std::function<void(ReportsHarness&)> arrange;
    std::optional<double> rate; // none: the card shows `attendanceText`
    // With a rate this is the label of the first pie slice, such as "93.0%". Without one it is the
    // exact message on the card.
    const char* attendanceText;
    std::optional<double> fees; // none: the card shows `feesText`
    // Not looked at when `fees` is set. Without a total, an empty text means that the card must
    // show the access rules' refusal.
    const char* feesText;
    UserRole role = UserRole::schoolAdmin;
};

class ReportsDashboardFigures : public ::testing::TestWithParam<ReportsFigureCase> {};

// Each card is checked in one of two ways: a number demands a chart with that value, and no number
// demands that the chart is absent and a message stands in its place.
TEST_P(ReportsDashboardFigures, ShowTheSchoolsStoredRecords) {
    const ReportsFigureCase& c = GetParam();
    ReportsHarness env(reportsUser(c.role));
    c.arrange(env);
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.page<ReportsDashboardScreen>());
    // Asserted rather than expected, because labels and charts read while the figures are still
    // loading would say nothing about the result.
    ASSERT_TRUE(env.settleFigures()) << c.name;
    const QStringList texts = reportsDashboardTexts(env);
    if (c.rate) {
        auto* pie = reportsChartSeries<QPieSeries>(env, "attendanceChart");
        ASSERT_TRUE(pie) << c.name;
        // The pie always has two slices, the share present and the remainder up to 100. The slices
        // are indexed below, so a wrong count has to stop the test here.
        ASSERT_EQ(pie->count(), 2) << c.name;
        EXPECT_DOUBLE_EQ(pie->slices()[0]->value(), *c.rate) << c.name;
        EXPECT_EQ(pie->slices()[0]->label(), QString::fromLatin1(c.attendanceText)) << c.name;
        // The remainder for a rate of 93 is 7. It carries no label, so the percentage is written
        // only once on the chart.
        EXPECT_DOUBLE_EQ(pie->slices()[1]->value(), 100.0 - *c.rate) << c.name;
        EXPECT_EQ(pie->slices()[1]->label(), "") << c.name;
    } else {
        EXPECT_FALSE(reportsChartSeries<QPieSeries>(env, "attendanceChart")) << c.name;
        const QString shown = QString::fromLatin1(c.attendanceText);
        // No message can be matched exactly for a refusal, so an empty text selects a comparison
        // by prefix instead.
        const bool refused = shown.isEmpty();
        EXPECT_TRUE(refused ? std::any_of(texts.begin(), texts.end(),
                                          [](const QString& t) {
                                              return t.startsWith("Error: ServerFailure: permission-denied");
                                          })
                            : texts.contains(shown))
            << c.name << ": " << texts.join(" / ").toStdString();
    }
    if (c.fees) {
        auto* bars = reportsChartSeries<QBarSeries>(env, "feesChart");
        ASSERT_TRUE(bars) << c.name;
        // The total is a single bar: one set whose first value is the sum of the amounts.
        ASSERT_EQ(bars->barSets().size(), 1) << c.name;
        EXPECT_DOUBLE_EQ(bars->barSets().front()->at(0), *c.fees) << c.name;
    } else {
        EXPECT_FALSE(reportsChartSeries<QBarSeries>(env, "feesChart")) << c.name;
        const QString shown = QString::fromLatin1(c.feesText);
        const bool refused = shown.isEmpty();
        // Exactly one label may report the refusal. With two, the attendance card would have been
        // refused as well, and the case is about one card failing without the other.
        EXPECT_TRUE(refused ? std::count_if(texts.begin(), texts.end(),
                                            [](const QString& t) {
                                                return t.startsWith("Error: ServerFailure: permission-denied");
                                            }) == 1
                            : texts.contains(shown))
            << c.name << ": " << texts.join(" / ").toStdString();
    }
}

// The rate is the number of records whose status is exactly "present", divided by all attendance
// records of the school, times 100. A school without records shows "No data" rather than 0%.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportsDashboardFigures,
    ::testing::Values(
        ReportsFigureCase{"no documents", [](ReportsHarness&) {}, std::nullopt, "No data", std::nullopt, "No data"},
        ReportsFigureCase{"93 of 100 exactly present, fees with a missing amount",
                          [](ReportsHarness& env) {
                              // The 7 capitalised records count in the total but not as present,
                              // so the rate is 93 / 100. Ignoring case would give 100%, and
                              // dropping them from the total would give 100% too.
                              storeReportsAttendance(env, 93, 7, 0);
                              storeReportsPayments(env);
                          },
                          93.0, "93.0%", 2000.5, ""},
        // More records than one page of the read: every one counts.
        ReportsFigureCase{"every record of a large school",
                          [](ReportsHarness& env) { storeReportsAttendance(env, 450, 0, 150); }, 75.0, "75.0%",
                          std::nullopt, "No data"},
        ReportsFigureCase{"another school's records stay out",
                          [](ReportsHarness& env) {
                              // The last argument becomes the document's schoolId. The dashboard
                              // is opened for school-a, so both cards must stay at "No data"
                              // although the collections are not empty.
                              env.store(collections::attendance, "x", {{"status", "present"}}, reportsOtherSchool);
                              env.store(collections::feePayments, "y", {{"amount", 10}}, reportsOtherSchool);
                          },
                          std::nullopt, "No data", std::nullopt, "No data"},
        ReportsFigureCase{"an amount that is no number",
                          [](ReportsHarness& env) {
                              env.store(collections::feePayments, "p1", {{"amount", 100}});
                              // A missing amount is passed over, but one of the wrong type fails
                              // the whole figure: the card shows the error and not a partial total
                              // of 100.
                              env.store(collections::feePayments, "p2", {{"amount", "lots"}});
                          },
                          std::nullopt, "No data", std::nullopt, "Error: ServerFailure: \"amount\" is not a number"},
        // The rules refuse a teacher the fee payments: that card shows the refusal, the attendance still shows.
        ReportsFigureCase{"a refused read",
                          [](ReportsHarness& env) {
                              // One present record out of one gives 100%, which proves that the
                              // attendance read succeeds for the same user whose fee read is
                              // refused.
                              storeReportsAttendance(env, 1, 0, 0);
                              storeReportsPayments(env);
                          },
                          100.0, "100.0%", std::nullopt, "", UserRole::teacher},
        // The accountant keeps the payroll, which pays by the staff attendance: both cards show.
        ReportsFigureCase{"a payroll keeper",
                          [](ReportsHarness& env) {
                              storeReportsAttendance(env, 1, 0, 0);
                              storeReportsPayments(env);
                          },
                          100.0, "100.0%", 2000.5, "", UserRole::accountant}));

// The harness takes the school in effect from its user, so a super administrator without a school
// leaves none in effect. The stored record belongs to school-a and must not reach the figures.
TEST(ReportsDashboardScreen, WithoutASchoolNothingIsRead) {
    ReportsHarness env(reportsUser(UserRole::superAdmin, std::nullopt));
    storeReportsAttendance(env, 1, 0, 0);
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    // One "No data" for each of the two figure cards. A rate or an error on either would lower the
    // count.
    EXPECT_EQ(reportsDashboardTexts(env).count("No data"), 2);
}

// Gives -1 when no pie is shown. No rate can have that value, so the caller's comparison fails
// with a readable number instead of reading through a null pointer.
double shownReportsRate(ReportsHarness& env) {
    auto* pie = reportsChartSeries<QPieSeries>(env, "attendanceChart");
    return pie ? pie->slices()[0]->value() : -1;
}

// The figures stay while the program runs and are read again only for another school.
TEST(ReportsDashboardScreen, KeepsItsFiguresUntilTheSchoolChanges) {
    // This super administrator starts with school-a in effect, and the school can be switched
    // later without another sign-in.
    ReportsHarness env(reportsUser(UserRole::superAdmin, reportsSchool));
    storeReportsAttendance(env, 1, 0, 1);
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    EXPECT_DOUBLE_EQ(shownReportsRate(env), 50.0);

    // With this third record a new read would give 2 of 3, about 66.7%. A rate still at 50 after
    // leaving the page and coming back shows that the kept figures were used.
    env.store(collections::attendance, "late-present", {{"status", "present"}});
    env.go("/dashboard/home");
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    EXPECT_DOUBLE_EQ(shownReportsRate(env), 50.0);

    // The only record of school-b is present, so 100% can come only from a new read of that
    // school: the records of school-a would give 66.7% and the kept figures 50%.
    env.store(collections::attendance, "other", {{"status", "present"}}, reportsOtherSchool);
    // The page stays open here. Changing the school in effect must by itself cause the new read,
    // without any navigation.
    env.setSchool(reportsOtherSchool);
    ASSERT_TRUE(env.settleFigures());
    EXPECT_DOUBLE_EQ(shownReportsRate(env), 100.0);
}

TEST(ReportsDashboardScreen, ShowsItsSectionsAndCardsInOrder) {
    ReportsHarness env;
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    const QStringList texts = reportsDashboardTexts(env);
    // This checks only that the headings are present. The order is checked below, on the export
    // cards.
    for (const char* heading : {"Dashboard Analytics", "Attendance Rate", "Fee Collection",
                                "Generate Production Reports", "System Audit & Security"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(heading))) << heading;
    QStringList cards;
    for (const HubDashboardCard* card : env.window->findChildren<HubDashboardCard*>(QStringLiteral("exportCard")))
        cards << card->options().title;
    // Comparing whole lists fixes both the set of cards and their order, so adding, removing or
    // moving a card means changing this list.
    EXPECT_EQ(cards, QStringList({"Attendance Reports", "Fee Reports", "Salary Reports", "Library Reports",
                                  "Inventory Reports", "Transport Reports", "Admission Reports", "Student Progress"}));
    reportsClick(*env.window->findChild<HubDashboardCard*>(QStringLiteral("auditCard")));
    EXPECT_TRUE(env.page<AuditLogsScreen>());
}

// A role and the titles of the export cards it may see, listed in dashboard order because the
// comparison is by position.
struct ReportsExportCardsCase {
    UserRole role;
    std::vector<const char*> shown;

    // GoogleTest finds this friend through the argument's type and prints the role's name for a
    // parameter, where it would otherwise dump the raw bytes of the struct.
    friend void PrintTo(const ReportsExportCardsCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString();
    }
};

class ReportsExportCardsByRole : public ::testing::TestWithParam<ReportsExportCardsCase> {};

// An export reads its whole collection as the signed-in user: a card shows only to a role whose rights
// read every document of it, so that nobody meets the rules' refusal from a card the dashboard offered.
TEST_P(ReportsExportCardsByRole, ShowOnlyTheCollectionsTheRoleReads) {
    const ReportsExportCardsCase& c = GetParam();
    ReportsHarness env(reportsUser(c.role));
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    QStringList cards;
    for (const HubDashboardCard* card : env.window->findChildren<HubDashboardCard*>(QStringLiteral("exportCard")))
        if (card->isVisibleTo(env.window.get())) cards << card->options().title;
    QStringList expected;
    for (const char* title : c.shown)
        expected << QString::fromLatin1(title);
    EXPECT_EQ(cards, expected);
}

// Written from the role matrix: teachers keep their classes' attendance, marks and students and read the
// library's catalogue; the reception reads the students its gate passes name; the accounts read fees,
// payslips, the staff attendance of the payroll and the students of their receipts; the library desk its
// books and borrowers; the transport desk its routes and riders; the stores their items; the HR desk the
// payslips and the staff attendance of the payroll it runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportsExportCardsByRole,
    ::testing::Values(
        ReportsExportCardsCase{UserRole::teacher,
                               {"Attendance Reports", "Library Reports", "Admission Reports", "Student Progress"}},
        ReportsExportCardsCase{UserRole::receptionist, {"Admission Reports"}},
        ReportsExportCardsCase{UserRole::accountant,
                               {"Attendance Reports", "Fee Reports", "Salary Reports", "Admission Reports"}},
        ReportsExportCardsCase{UserRole::librarian, {"Library Reports", "Admission Reports"}},
        ReportsExportCardsCase{UserRole::transportManager, {"Transport Reports", "Admission Reports"}},
        ReportsExportCardsCase{UserRole::inventoryManager, {"Inventory Reports"}},
        ReportsExportCardsCase{UserRole::hrManager, {"Attendance Reports", "Salary Reports"}},
        ReportsExportCardsCase{UserRole::principal,
                               {"Attendance Reports", "Fee Reports", "Salary Reports", "Library Reports",
                                "Inventory Reports", "Transport Reports", "Admission Reports", "Student Progress"}}));

// Pairs a role with whether the dashboard may lead it to the audit log.
struct ReportsAuditCardCase {
    UserRole role;
    bool offered; // "System Audit Logs" and its section show

    friend void PrintTo(const ReportsAuditCardCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString();
    }
};

class ReportsAuditCardByRole : public ::testing::TestWithParam<ReportsAuditCardCase> {};

// The audit log's card and its section show only where the route gate lets the role into the log, so that
// nobody is sent from the dashboard to "/unauthorized".
TEST_P(ReportsAuditCardByRole, ShowsOnlyToThoseTheAuditLogAdmits) {
    const ReportsAuditCardCase& c = GetParam();
    ReportsHarness env(reportsUser(c.role));
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    auto* audit = env.window->findChild<HubDashboardCard*>(QStringLiteral("auditCard"));
    // A role that is not admitted must have no card at all. Unlike the export cards, a hidden one
    // would fail here, since the lookup finds hidden widgets too.
    EXPECT_EQ(audit != nullptr, c.offered);
    EXPECT_EQ(reportsDashboardTexts(env).contains(QStringLiteral("System Audit & Security")), c.offered);
    // For the refused roles the check ends here, as there is nothing to tap. For the others the
    // tap must arrive at the log's own location.
    if (!audit) return;
    reportsClick(*audit);
    EXPECT_EQ(env.location(), "/dashboard/reports/audit");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportsAuditCardByRole,
                         ::testing::Values(ReportsAuditCardCase{UserRole::schoolAdmin, true},
                                           ReportsAuditCardCase{UserRole::principal, true},
                                           ReportsAuditCardCase{UserRole::teacher, false},
                                           ReportsAuditCardCase{UserRole::accountant, false},
                                           ReportsAuditCardCase{UserRole::receptionist, false},
                                           ReportsAuditCardCase{UserRole::hrManager, false}));

// The runs of the school's reports, those the command palette queues among them, are a tap away.
TEST(ReportsDashboardScreen, ReportHistoryOpensTheStoredReports) {
    ReportsHarness env;
    env.go("/dashboard/reports");
    ASSERT_TRUE(env.settleFigures());
    auto* history = env.window->findChild<HubDashboardCard*>(QStringLiteral("historyCard"));
    // Asserted because the pointer is dereferenced next. A missing card then fails this test
    // instead of ending the whole test program.
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->options().title, "Report History");
    reportsClick(*history);
    EXPECT_TRUE(env.page<ReportListScreen>());
    EXPECT_EQ(env.location(), "/dashboard/reports/list");
}

// The second value wins when it is set, otherwise the first is used. Without a tenant, or with an
// empty first value and no second, the plain heading remains.
TEST(ReportsDashboardScreen, HeadingNamesTheTenant) {
    EXPECT_EQ(reportsDashboardHeading(std::nullopt), "Dashboard Analytics");
    EXPECT_EQ(reportsDashboardHeading(TenantBrandingContext{"", std::nullopt}), "Dashboard Analytics");
    EXPECT_EQ(reportsDashboardHeading(TenantBrandingContext{"Green Valley", std::nullopt}), "Green Valley — Analytics");
    EXPECT_EQ(reportsDashboardHeading(TenantBrandingContext{"Green Valley", QStringLiteral("GV School")}),
              "GV School — Analytics");
}

// Taps the card and the dialog's format button, and lets the export run.
void exportReportsCard(ReportsHarness& env, const QString& title, const QString& format) {
    // Cards share one object name, so the wanted one is picked by its title. It stays null when no
    // card has that title.
    HubDashboardCard* card = nullptr;
    for (HubDashboardCard* tile : env.window->findChildren<HubDashboardCard*>(QStringLiteral("exportCard")))
        if (tile->options().title == title) card = tile;
    // A fatal assertion in a helper leaves only the helper. The calling test goes on, and its own
    // checks on the message or file then fail as well.
    ASSERT_TRUE(card) << title.toStdString();
    reportsClick(*card);
    // The dialog is looked up after the click has returned, so it has to open without blocking. A
    // card that ran it with exec() would hold the test inside the click.
    auto* dialog = env.window->findChild<ExportFormatDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export ") + title);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == format) {
            button->click();
            // A file export ends with a message and a PDF with a print job, so either one ends the
            // wait. One left over from an earlier export would meet the condition at once, which
            // is why a test exports only once per harness.
            EXPECT_TRUE(env.settle([&env] { return !env.snackMessage().isEmpty() || !env.printing->jobs.empty(); }));
            return;
        }
    // Reached only when no button carried the format's text, since the matching branch returns.
    ADD_FAILURE() << "no button " << format.toStdString();
}

// A file that cannot be opened gives an empty array, so a missing export shows up as a failed
// content comparison in the caller.
QByteArray readReportsExport(ReportsHarness& env, const QString& name) {
    QFile file(QDir(*env.documentsFolder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ReportsDashboardExport, CsvWritesEveryPaymentWithItsOwnDate) {
    ReportsHarness env;
    // The quotes in the note and the 250 milliseconds are there to test the escaping and the
    // precision of the date. The second payment has no createdAt, so its date column falls back to
    // "-".
    env.store(collections::feePayments, "p1",
              {{"amount", 1200},
               {"note", "say \"paid\""},
               {"createdAt", Timestamp::fromDateTime(QDateTime({2026, 5, 4}, {10, 15, 30, 250}))}});
    env.store(collections::feePayments, "p2", {{"amount", 800.5}});
    env.go("/dashboard/reports");
    exportReportsCard(env, "Fee Reports", "CSV");
    // The message shows the path with the platform's own separators, backslashes on Windows, so
    // the expected path is converted in the same way.
    const QString path = QDir::toNativeSeparators(QDir(*env.documentsFolder).filePath("Fee Reports.csv"));
    EXPECT_EQ(env.snackMessage(), "Saved to " + path);
    // The byte-order mark first, so that spreadsheet programs read the file as UTF-8.
    EXPECT_EQ(readReportsExport(env, "Fee Reports.csv"),
              "\xEF\xBB\xBF\"ID\",\"Date\",\"Details\"\n"
              "\"p1\",\"2026-05-04 10:15:30.250\",\"{amount: 1200, note: say \"\"paid\"\", createdAt: 2026-05-04 "
              "10:15:30.250, schoolId: school-a}\"\n"
              "\"p2\",\"-\",\"{amount: 800.5, schoolId: school-a}\"");
}

TEST(ReportsDashboardExport, EveryDocumentOfTheSchoolIsExported) {
    ReportsHarness env;
    storeReportsAttendance(env, 560, 0, 20);
    // A record of school-b in the same collection. If it were exported, the file would have one
    // line more than expected.
    env.store(collections::attendance, "elsewhere", {{"status", "present"}}, reportsOtherSchool);
    env.go("/dashboard/reports");
    exportReportsCard(env, "Attendance Reports", "CSV");
    const QList<QByteArray> lines = readReportsExport(env, "Attendance Reports.csv").split('\n');
    // 560 + 20 = 580 records and the header make 581 lines. The last row has no line break after
    // it, so the split yields no empty element at the end.
    EXPECT_EQ(lines.size(), 581);
    // Index 0 is the header, so the first record is at 1. It has no createdAt, and its date column
    // is filled from dateKey.
    EXPECT_EQ(lines[1], "\"att-0000\",\"2026-05-01\",\"{status: present, dateKey: 2026-05-01, schoolId: school-a}\"");
}

// An empty collection is a successful export: the file is still written, with the header and one
// row that names the collection.
TEST(ReportsDashboardExport, AnEmptyCollectionExportsTheNoDataRow) {
    ReportsHarness env;
    env.go("/dashboard/reports");
    exportReportsCard(env, "Student Progress", "CSV");
    EXPECT_EQ(readReportsExport(env, "Student Progress.csv"),
              "\xEF\xBB\xBF\"ID\",\"Date\",\"Details\"\n\"No Data\",\"-\",\"No records found in Firestore for "
              "student_marks\"");
}

TEST(ReportsDashboardExport, ExcelWritesAWorkbook) {
    ReportsHarness env;
    env.store(collections::students, "s1", {{"name", "Asha"}});
    env.go("/dashboard/reports");
    exportReportsCard(env, "Admission Reports", "Excel");
    EXPECT_TRUE(env.snackMessage().startsWith("Saved to ")) << env.snackMessage().toStdString();
    EXPECT_TRUE(env.snackMessage().endsWith("Admission Reports.xlsx"));
    // A workbook is a ZIP package, and these four bytes open a ZIP file. Only the container is
    // checked here, not the cells.
    EXPECT_TRUE(readReportsExport(env, "Admission Reports.xlsx").startsWith("PK\x03\x04"));
}

TEST(ReportsDashboardExport, PdfGoesToThePrintDialog) {
    ReportsHarness env;
    env.store(collections::feePayments, "p1", {{"amount", 1200}});
    env.go("/dashboard/reports");
    exportReportsCard(env, "Fee Reports", "PDF");
    // The harness registers an in-memory printing plugin, so the job can be inspected without a
    // real print dialog.
    ASSERT_EQ(env.printing->jobs.size(), 1u);
    EXPECT_EQ(env.printing->jobs.front().name, "Fee Reports");
    EXPECT_TRUE(env.printing->jobs.front().pdf.startsWith("%PDF"));
    // A PDF is handed over for printing and not saved by the dashboard, so no "Saved to" message
    // may appear.
    EXPECT_EQ(env.snackMessage(), "");
}

// The payslips, the library, the stores and the transport routes export the school's own records, the
// stores from under the school's document.
struct ReportsLandedCard {
    const char* title;
    QString collection; // "%1" stands for the school where the collection is kept under its document
};

class ReportsDashboardLandedExport : public ::testing::TestWithParam<ReportsLandedCard> {};

TEST_P(ReportsDashboardLandedExport, WritesTheSchoolsOwnRecords) {
    const ReportsLandedCard& card = GetParam();
    const QString title = QString::fromLatin1(card.title);
    ReportsHarness env;
    const QString otherSchool = QStringLiteral("school-b");
    // The copy is needed because replace() changes the string and the parameter is const. For the
    // stores it gives a path under schools/school-a. The other collections have no "%1" and stay
    // as they are, so there both records share one collection and differ only by schoolId.
    env.store(QString(card.collection).replace("%1", reportsSchool), "own", {{"name", "kept"}});
    env.store(QString(card.collection).replace("%1", otherSchool), "other", {{"name", "elsewhere"}}, otherSchool);
    env.go("/dashboard/reports");
    exportReportsCard(env, title, "CSV");
    EXPECT_TRUE(env.snackMessage().startsWith("Saved to ")) << env.snackMessage().toStdString();
    const QByteArray written = readReportsExport(env, title + ".csv");
    // The id is searched with its quotes, as it stands in the ID column. For the other school its
    // field value is searched, which would appear in the details of any row made from that record.
    EXPECT_TRUE(written.contains("\"own\"")) << written.toStdString();
    EXPECT_FALSE(written.contains("elsewhere")) << written.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cards, ReportsDashboardLandedExport,
                         ::testing::Values(ReportsLandedCard{"Salary Reports", collections::hrPayslips},
                                           ReportsLandedCard{"Library Reports", collections::libraryBooks},
                                           ReportsLandedCard{"Inventory Reports", QStringLiteral("schools/%1/") +
                                                                                      collections::inventoryItems},
                                           ReportsLandedCard{"Transport Reports", collections::transportRoutes}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the space is removed: "Salary Reports" becomes
                             // "SalaryReports". The names must also stay unique within the suite.
                             return QString::fromLatin1(info.param.title).remove(QLatin1Char(' ')).toStdString();
                         });

TEST(ReportsDashboardExport, DismissingTheDialogExportsNothing) {
    ReportsHarness env;
    env.go("/dashboard/reports");
    // Takes the first export card found. Which one it is does not matter, since no format is
    // chosen.
    reportsClick(*env.window->findChild<HubDashboardCard*>(QStringLiteral("exportCard")));
    auto* dialog = env.window->findChild<ExportFormatDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(reportsLabelTexts(*dialog).contains("Choose export format:"));
    dialog->reject();
    // Handles the events the closing dialog left behind before the checks, so that a late reaction
    // to it would still be noticed.
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "");
    // The listing is also empty when the folder was never created, which is just as good a sign
    // that nothing was written.
    EXPECT_TRUE(QDir(*env.documentsFolder).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace morvik::testing
