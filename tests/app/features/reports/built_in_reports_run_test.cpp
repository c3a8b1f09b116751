/*
 * Runs the built-in reports from their dashboard cards into real files in a temporary folder, and
 * reads those files back. The fixture fills a local store, starts the reporting bootstrap over it
 * and builds the section of cards for one role; its `run` queues a save path, starts a card and
 * waits for the end message. Tests then compare three traces of a run: the message, the file and
 * the history entry. Further tests cover refusal, cancelling, a dismissed dialog, date filters and
 * the stored report list. The store, clock, file selector and history are shared by the runs of
 * one fixture, so entries add up within a test.
 */
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/reporting/report_history.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/reporting/reporting_bootstrap.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/reports/presentation/report_file_run.h"
#include "app/features/reports/presentation/report_providers.h"
#include "app/features/reports/presentation/widgets/built_in_reports_section.h"
#include "app/features/reports/presentation/widgets/report_run_card.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/files/zip_test_reader.h"
#include "app/core/offline/memory_offline_stack.h"
#include "app/core/reporting/reporting_engine_fixture.h"
#include "support/memory_file_selector_plugin.h"
#include "support/pdf_reading.h"
#include "support/signed_in_container.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::processEventsUntil;

// The desktop's reporting stack over the offline stack's local store, holding two students of school A, one
// of school B, a fee payment and an employee of A; and the reports dashboard's built-in reports for the
// signed-in user of school A, with the save dialog in memory.
class BuiltInReportsDesk : public testing::SignedInContainer {
public:
    explicit BuiltInReportsDesk(UserRole role)
        : SignedInContainer(AppUser{.uid = QStringLiteral("user-a"), .role = role, .schoolId = QStringLiteral("A")}),
          role_(role) {
        EXPECT_TRUE(offline.build());
        // Lets a sync that the build may have begun come to its end before the network is switched
        // off, so the rows below are put while none is running.
        EXPECT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        offline.network->set(false);
        // Zoravar Gill is the control: a student of school B whose name in any file of school A
        // would show that rows crossed schools. The admission number is "A-" and the id, so a1
        // gets A-a1.
        for (const auto& [id, name, school] : {std::tuple{"a1", "Aarav Rao", "A"}, std::tuple{"a2", "Diya Rao", "A"},
                                               std::tuple{"b1", "Zoravar Gill", "B"}})
            EXPECT_TRUE(offline.db.put(LocalEntityType::student, Json{{"id", id},
                                                                      {"schoolId", school},
                                                                      {"name", name},
                                                                      {"admissionNo", std::string("A-") + id},
                                                                      {"classId", "c1"},
                                                                      {"status", "active"}}));
        // The fee names its student by id alone; "Aarav Rao" in the fee report therefore has to
        // come from the student row a1.
        EXPECT_TRUE(offline.db.put(LocalEntityType::fee, Json{{"id", "f1"},
                                                              {"schoolId", "A"},
                                                              {"studentId", "a1"},
                                                              {"amount", 1250},
                                                              {"status", "paid"},
                                                              {"receiptNumber", "R-0001"},
                                                              {"paymentMode", "UPI"}}));
        // The name and code sit inside `payload`, while the school and status are at the top
        // level; the report has to reach into the payload and join "Meena" and "Kulkarni".
        EXPECT_TRUE(offline.db.put(LocalEntityType::hrEmployee,
                                   Json::parse(R"({"id": "emp1", "schoolId": "A", "status": "active",
                            "payload": {"firstName": "Meena", "lastName": "Kulkarni", "employeeCode": "E-1"}})")));
        const QFuture<void> started =
            bootstrap.ensureInitialized(desktop.bootstrapServices(desk, palette, offline.db, fileIo, files));
        // No event loop is run between the call and this check, so the start has to be complete
        // when it returns; the section built below needs a ready bootstrap.
        EXPECT_TRUE(started.isFinished() && bootstrap.ready());
        plugins.registerPlugin(plugins::fileSelector, selector);
        // The overrides hand out this fixture's own bootstrap, user and plugin registry, so what a
        // card does can be checked on the members directly.
        start({reportingStackProvider.overrideWith(
                   [this](Ref&) -> ReportingStackSource { return [this] { return &bootstrap; }; }),
               reportingUserSourceProvider.overrideWith([this](Ref&) -> ReportingUserSource {
                   return [this] { return std::optional<ReportingUser>(runner()); };
               }),
               pluginRegistryProvider.overrideWith([this](Ref&) { return &plugins; })});
        scope.emplace(container());
        section = std::make_unique<BuiltInReportsSection>(*scope);
    }

    // The signed-in user as the reporting side sees it. The id and school must stay equal to those
    // given to the base class, or the cards and the engine would work for different users.
    ReportingUser runner() const {
        return ReportingUser{QStringLiteral("user-a"), userRoleString(role_), QStringLiteral("A")};
    }

    // Runs the card's report in `format` into `target` and waits for its end; the snack bar's text is not
    // read here, the run's own message is.
    QString run(ReportRunCard& card, ReportOutputFormat format, const QString& target) {
        // Queued before the start, because the save dialog is answered from this list while the
        // card starts its run.
        selector->savePaths.push_back(target);
        card.formatField()->setValue(format);
        QString message;
        card.startRun();
        // The run is a child object of the card, so it can be found there as soon as `startRun`
        // returns; finding none means that no run began.
        auto* job = card.findChild<ReportFileRun*>();
        if (!job) return QStringLiteral("no run started");
        // Connected after the start, so this counts on the run ending later, from the event loop:
        // an end signalled inside `startRun` would leave the message empty.
        QObject::connect(job, &ReportFileRun::ended, [&message](const QString& text) { message = text; });
        // The slot writes into a local variable, so the function must not return before the run is
        // over.
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return !card.isRunning(); }));
        return message;
    }

    // The column labels the role's run shows, sensitive ones left out where the role may not see them.
    QStringList expectedHeaders(const ReportDefinition& definition) const {
        // Asks the bootstrap's own permission rules, so the expected labels follow the role. Where
        // sensitive columns are hidden, the rest keep the definition's order.
        const bool hide = bootstrap.permissions().hideSensitive(definition, {runner().role});
        QStringList labels;
        for (const ReportColumn& column : definition.columns)
            if (!hide || !column.sensitive) labels << column.label;
        return labels;
    }

    QStringList listedIds() const {
        QStringList ids;
        for (const ReportRunCard* card : section->cards())
            ids << card->definition().id;
        return ids;
    }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // offline stack and the desk storage take their paths from it, and it goes last, after those
    // that use it.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    testing::DesktopStorage desk{folder.path() + QStringLiteral("/desk")};
    testing::ReportingDesktop desktop{desk, offline.clock};
    SafeFileIo fileIo;
    NativeFileManager files{*desk.paths, fileIo};
    DesktopCommandPalette palette;
    // The callback reads `role_`, which is initialised after this member, so it may be called only
    // once the fixture's members are all in place.
    ReportingBootstrap bootstrap{offline.cloud, nullptr, [this]() -> std::optional<ReportingUser> { return runner(); },
                                 offline.clock};
    PluginRegistry plugins;
    // Held here as well as in the registry, so that a test can queue save paths and read the
    // suggested names.
    std::shared_ptr<testing::MemoryFileSelectorPlugin> selector = std::make_shared<testing::MemoryFileSelectorPlugin>();
    // Empty until the container has been started. It stands before `section`, which is built on
    // it, so the section is destroyed first.
    std::optional<ConsumerScope> scope;
    std::unique_ptr<BuiltInReportsSection> section;

private:
    UserRole role_;
};

// What a written report file reads back as: the text of a PDF, the shared strings and sheet of an XLSX
// workbook, the content of an ODS document, the records of a CSV file.
QString reportFileText(const QString& path, ReportOutputFormat format) {
    QFile file(path);
    // A file that cannot be opened reads as empty text; the caller's check for content then fails,
    // not this function.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // Finds an entry by its exact name in the archive; a missing one gives an empty string.
    const auto entry = [&bytes](const char* name) {
        for (const testing::ReadZipEntry& read : testing::readZipArchive(bytes))
            if (read.name == QLatin1String(name)) return QString::fromUtf8(read.bytes);
        return QString();
    };
    switch (format) {
    case ReportOutputFormat::pdf: {
        const testing::PdfFacts pdf = testing::readPdf(bytes);
        EXPECT_TRUE(pdf.read) << pdf.error.toStdString();
        return pdf.text;
    }
    case ReportOutputFormat::xlsx:
        // Cell texts can sit in the shared strings while numbers stand in the sheet, so both parts
        // are joined to let one search find "Aarav Rao" as well as 1250.
        return entry("xl/sharedStrings.xml") + entry("xl/worksheets/sheet1.xml");
    case ReportOutputFormat::ods:
        return entry("content.xml");
    case ReportOutputFormat::csv:
    case ReportOutputFormat::json:
        break;
    }
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in place would become part of the first header and spoil its
    // comparison with the column label.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

// The fields of a CSV text's records, quotes undone.
std::vector<QStringList> csvRecords(const QString& text) {
    // Starts with one empty record, so `back()` is valid from the first character on. The text
    // `a,"x ""y"", z"` gives one record of two fields: a, and x "y", z.
    std::vector<QStringList> records(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes a comma or line break is plain field text; only a quote has a meaning
        // here.
        if (quoted) {
            // Two quotes in a row stand for one: it is added once and the second is skipped, so
            // the field stays open.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            records.back() << field;
            field.clear();
        } else if (c == u'\n') {
            // Takes the carriage return of a CRLF ending off the last field, which would otherwise
            // differ from the expected label.
            if (field.endsWith(u'\r')) field.chop(1);
            records.back() << field;
            field.clear();
            records.emplace_back();
        } else {
            field += c;
        }
    }
    // Closes a last record that has no line break. After `a,` the field is empty but the record is
    // not, so the second, empty field is still added.
    if (!field.isEmpty() || !records.back().isEmpty()) records.back() << field;
    // A final line break has opened a record that nothing filled: `a,b` and a line break end as
    // one record, and an empty text as none.
    if (records.back().isEmpty()) records.pop_back();
    return records;
}

constexpr ReportOutputFormat builtInRunFormats[] = {ReportOutputFormat::pdf, ReportOutputFormat::xlsx,
                                                    ReportOutputFormat::ods, ReportOutputFormat::csv};

class BuiltInReportsByRoleTest : public ::testing::TestWithParam<UserRole> {};

TEST_P(BuiltInReportsByRoleTest, ListsTheRolesReportsAndEachRunsIntoTheFileItsUserPicked) {
    BuiltInReportsDesk env(GetParam());
    QStringList expected;
    // The expected ids come from the role's own catalogue, so a newly added report is covered
    // without a change here, and the order of the cards is checked too.
    for (const ReportDefinition& definition : builtInReportsFor({userRoleString(GetParam())}))
        expected << definition.id;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(env.listedIds(), expected);

    std::size_t index = 0;
    for (ReportRunCard* card : env.section->cards()) {
        SCOPED_TRACE(card->definition().id.toStdString());
        // Takes the formats in turn: the first card runs as PDF, the fourth as CSV and the fifth
        // as PDF again. A role with fewer than four reports does not reach all the formats.
        const ReportOutputFormat format = builtInRunFormats[index++ % std::size(builtInRunFormats)];
        const QString extension = reportOutputFormatNames().name(format);
        const QString target = env.folder.filePath(card->definition().id + QLatin1Char('.') + extension);
        EXPECT_EQ(env.run(*card, format, target), ReportFileRun::savedPrefix + QDir::toNativeSeparators(target));
        // The suggested name is built from the title and the path used here from the id: "Student
        // List.pdf" against "students.list.pdf". The chosen path is the one that counts.
        EXPECT_EQ(env.selector->suggestedNames.back(), card->definition().title + QLatin1Char('.') + extension);
        const QString text = reportFileText(target, format);
        if (format == ReportOutputFormat::csv) {
            // CSV is the one format read back as separate fields, so the exact header row is
            // compared here; the others need only hold some text.
            const std::vector<QStringList> records = csvRecords(text);
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.front(), env.expectedHeaders(card->definition()));
        } else {
            EXPECT_FALSE(text.isEmpty());
        }
        // The newest history entry is the last one, so it must belong to the card that has just
        // run.
        EXPECT_EQ(env.bootstrap.history().entries().back().definitionId, card->definition().id);
        EXPECT_TRUE(env.bootstrap.history().entries().back().success);
    }
    // One entry for each card: no run went unrecorded and none was recorded twice.
    EXPECT_EQ(env.bootstrap.history().entries().size(), static_cast<std::size_t>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Roles, BuiltInReportsByRoleTest,
                         ::testing::Values(UserRole::principal, UserRole::accountant, UserRole::hrManager),
                         [](const ::testing::TestParamInfo<UserRole>& info) {
                             return userRoleString(info.param).toStdString();
                         });

// One report run for its role into one format, and what its file must and must not hold.
struct BuiltInReportFileCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and must be unique among the cases.
    const char* name;
    UserRole role;
    const char* definitionId;
    ReportOutputFormat format;
    QStringList holds;
    QStringList lacks;
};

class BuiltInReportFileTest : public ::testing::TestWithParam<BuiltInReportFileCase> {};

TEST_P(BuiltInReportFileTest, TheFileHoldsTheSchoolsRowsByName) {
    const BuiltInReportFileCase& c = GetParam();
    BuiltInReportsDesk env(c.role);
    ReportRunCard* card = env.section->card(QString::fromLatin1(c.definitionId));
    ASSERT_TRUE(card);
    const QString target = env.folder.filePath(QStringLiteral("out.") + reportOutputFormatNames().name(c.format));
    // Stops here if nothing was saved: an empty text would pass all the checks for what the file
    // must lack.
    ASSERT_TRUE(env.run(*card, c.format, target).startsWith(ReportFileRun::savedPrefix));
    const QString text = reportFileText(target, c.format);
    for (const QString& held : c.holds)
        EXPECT_TRUE(text.contains(held)) << held.toStdString() << " in " << text.toStdString();
    for (const QString& lacked : c.lacks)
        EXPECT_FALSE(text.contains(lacked)) << lacked.toStdString();
}

// The text "a1,Aarav Rao,A-a1" spans three fields, so it also fixes the order of those columns.
// The employee case lacks nothing, as the store holds a single employee, of school A.
INSTANTIATE_TEST_SUITE_P(Files, BuiltInReportFileTest,
                         ::testing::Values(BuiltInReportFileCase{"principal_students_pdf",
                                                                 UserRole::principal,
                                                                 "students.list",
                                                                 ReportOutputFormat::pdf,
                                                                 {"Student List", "Aarav Rao", "Diya Rao"},
                                                                 {"Zoravar"}},
                                           BuiltInReportFileCase{"accountant_fees_xlsx",
                                                                 UserRole::accountant,
                                                                 "fees.collection",
                                                                 ReportOutputFormat::xlsx,
                                                                 {"Fee Collection", "Aarav Rao", "R-0001", "1250"},
                                                                 {"Zoravar"}},
                                           BuiltInReportFileCase{"hr_employees_ods",
                                                                 UserRole::hrManager,
                                                                 "hr.employees",
                                                                 ReportOutputFormat::ods,
                                                                 {"Meena Kulkarni", "E-1"},
                                                                 {}},
                                           BuiltInReportFileCase{"accountant_students_csv",
                                                                 UserRole::accountant,
                                                                 "students.list",
                                                                 ReportOutputFormat::csv,
                                                                 {"a1,Aarav Rao,A-a1", "Diya Rao"},
                                                                 {"Zoravar"}}),
                         [](const ::testing::TestParamInfo<BuiltInReportFileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BuiltInReportsRefusalTest, AReportOfAnotherRoleIsNotListedAndIsRefusedWhenAskedFor) {
    BuiltInReportsDesk env(UserRole::accountant);
    EXPECT_FALSE(env.section->card(QStringLiteral("teachers.list")));
    // Builds the request by hand, past the section that does not list it, to show that the engine
    // itself refuses the role and does not rely on the card being absent.
    ReportRequest request = reportRequestFor(QStringLiteral("teachers.list"), ReportOutputFormat::pdf, env.runner());
    const QString target = env.folder.filePath(QStringLiteral("teachers.pdf"));
    ReportFileRun run(env.bootstrap.engine(), request, target);
    QString message;
    // Connected before the start, so a refusal is caught even if it is signalled at once.
    QObject::connect(&run, &ReportFileRun::ended, [&message](const QString& text) { message = text; });
    run.start();
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, ReportFileRun::failedPrefix + QStringLiteral("Permission denied: reports.teachers"));
    EXPECT_FALSE(QFileInfo::exists(target));
    // A refused run leaves no file but does leave a history entry, with the same reason as the
    // message without its prefix.
    EXPECT_EQ(env.bootstrap.history().entries().back().message, QStringLiteral("Permission denied: reports.teachers"));
}

TEST(BuiltInReportsHistoryTest, TheStoredReportListShowsTheSchoolsRunsNewestFirst) {
    BuiltInReportsDesk env(UserRole::principal);
    // An entry of school B, recorded first and for the same report: the list must leave it out,
    // though it is in the same history.
    ReportHistoryEntry otherSchool;
    otherSchool.id = QStringLiteral("rpt_1_students.list");
    otherSchool.definitionId = QStringLiteral("students.list");
    otherSchool.schoolId = QStringLiteral("B");
    otherSchool.finishedAt = env.offline.clock.now();
    ASSERT_TRUE(env.bootstrap.history().record(otherSchool));
    ReportRunCard* students = env.section->card(QStringLiteral("students.list"));
    ReportRunCard* fees = env.section->card(QStringLiteral("fees.collection"));
    ASSERT_TRUE(students && fees);
    ASSERT_TRUE(env.run(*students, ReportOutputFormat::pdf, env.folder.filePath(QStringLiteral("s.pdf")))
                    .startsWith(ReportFileRun::savedPrefix));
    // Moves the clock on between the two runs so that their finish times differ; otherwise "newest
    // first" would have nothing to sort by.
    env.offline.clock.advanceSeconds(300);
    ASSERT_TRUE(env.run(*fees, ReportOutputFormat::csv, env.folder.filePath(QStringLiteral("f.csv")))
                    .startsWith(ReportFileRun::savedPrefix));

    const std::shared_ptr<ReportRepository> repository = env.container().read(reportRepositoryProvider);
    ASSERT_TRUE(repository);
    const FailureOr<std::vector<ReportSummary>> listed = repository->getReports({});
    ASSERT_TRUE(listed) << listed.failure().message.toStdString();
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].title, QStringLiteral("Fee Collection"));
    EXPECT_EQ((*listed)[0].category, QStringLiteral("Fee Collection"));
    // The text is the format and the row count, with "rows" even for one: the store holds a single
    // fee, and two students of school A.
    EXPECT_EQ((*listed)[0].description, QStringLiteral("CSV · 1 rows"));
    EXPECT_EQ((*listed)[1].title, QStringLiteral("Student List"));
    EXPECT_EQ((*listed)[1].description, QStringLiteral("PDF · 2 rows"));
    EXPECT_EQ((*listed)[1].generatedBy, QStringLiteral("user-a"));
    // Entry 0 is the one of school B, 1 the student run and 2 the fee run, so the list's second
    // item must carry the id of entry 1.
    EXPECT_EQ((*listed)[1].id, env.bootstrap.history().entries()[1].id);
}

// Where in the run the user cancels: the progress stage at which Cancel is clicked.
class BuiltInReportsCancelTest : public ::testing::TestWithParam<double> {};

TEST_P(BuiltInReportsCancelTest, ACancelledRunWritesNothingAndSaysSo) {
    BuiltInReportsDesk env(UserRole::principal);
    ReportRunCard* card = env.section->card(QStringLiteral("students.list"));
    ASSERT_TRUE(card);
    const double cancelAt = GetParam();
    const QString target = env.folder.filePath(QStringLiteral("cancelled.pdf"));
    env.selector->savePaths.push_back(target);
    // Started directly and not through the fixture's `run`, which would wait for the end before
    // the cancelling slot could be connected.
    card->startRun();
    auto* job = card->findChild<ReportFileRun*>();
    ASSERT_TRUE(job);
    // Asks about visibility relative to the card, which can hold although the fixture does not
    // show the section on screen.
    EXPECT_TRUE(card->cancelButton()->isVisibleTo(card));
    QString message;
    QObject::connect(job, &ReportFileRun::ended, [&message](const QString& text) { message = text; });
    // Cancels at the first progress step at or past the chosen stage: if the steps were 0.1 and
    // 0.4, a stage of 0.35 would cancel at 0.4. A fraction of 1.0 is left out, as the run is then
    // complete.
    QObject::connect(job, &ReportFileRun::progressed, card, [card, cancelAt](double fraction) {
        if (fraction >= cancelAt && fraction < 1.0) card->cancelButton()->click();
    });
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !card->isRunning(); }));
    EXPECT_EQ(message, ReportFileRun::cancelledText);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(card->cancelButton()->isVisibleTo(card));
    // A cancelled run is still recorded, once, with its reason and without a path.
    ASSERT_EQ(env.bootstrap.history().entries().size(), 1u);
    EXPECT_EQ(env.bootstrap.history().entries().back().message, QStringLiteral("Cancelled"));
    EXPECT_FALSE(env.bootstrap.history().entries().back().path) << "the run stopped before its document was written";
}

// Each stage must come before the document is written, since the test expects an entry without a
// path; a later value would break that expectation.
INSTANTIATE_TEST_SUITE_P(Stages, BuiltInReportsCancelTest, ::testing::Values(0.02, 0.1, 0.35, 0.55));

TEST(BuiltInReportsDismissTest, ADismissedSaveDialogRunsNothing) {
    BuiltInReportsDesk env(UserRole::principal);
    ReportRunCard* card = env.section->card(QStringLiteral("students.list"));
    ASSERT_TRUE(card);
    // No save path has been queued, which stands for a dialog closed without a choice, so the card
    // must not go into its running state.
    card->startRun();
    EXPECT_FALSE(card->isRunning());
    // Gives a run that was wrongly begun the chance to reach the history before it is checked for
    // being empty.
    testing::drainEvents();
    EXPECT_TRUE(env.bootstrap.history().entries().empty());
}

TEST(BuiltInReportsFilterTest, TheChosenDatesNarrowTheRun) {
    BuiltInReportsDesk env(UserRole::accountant);
    ReportRunCard* card = env.section->card(QStringLiteral("fees.collection"));
    // The date fields are pointers that a card may lack, as this one lacks the class choice, so
    // they are checked before use.
    ASSERT_TRUE(card && card->fromField() && card->toField());
    EXPECT_FALSE(card->classSectionField()) << "fee rows carry no class column";
    EXPECT_EQ(card->fromField()->shownText(), ReportRunCard::anyDate);
    card->fromField()->setValue(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    // Setting one end leaves the other without a value, so the range stays open towards the
    // future.
    EXPECT_EQ(card->chosenFilters().dateFrom, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(card->chosenFilters().dateTo);
    ASSERT_TRUE(env.run(*card, ReportOutputFormat::csv, env.folder.filePath(QStringLiteral("f.csv")))
                    .startsWith(ReportFileRun::savedPrefix));
    const ReportHistoryEntry& entry = env.bootstrap.history().entries().back();
    EXPECT_TRUE(entry.filtersJson.contains(QStringLiteral("2030-01-01"))) << entry.filtersJson.toStdString();
    // Nothing in this test picks a school, yet the recorded filters hold A: the runner's school
    // goes into the run along with the chosen date.
    EXPECT_TRUE(entry.filtersJson.contains(QStringLiteral("\"schoolId\":\"A\""))) << entry.filtersJson.toStdString();
}

} // namespace
} // namespace morvik
