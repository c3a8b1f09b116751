/*
 * Opens the examination home, list, form and schedule pages through an ExamPagesHarness and checks
 * what they show, where their buttons lead and what is stored afterwards. A test first puts
 * records into the harness's document store, then navigates, drives the widgets as a user would
 * and reads back the location, the snack message or the stored examinations. Records have to be in
 * place before the page opens, since the list does not follow later changes until it is refreshed.
 * Failures are produced by naming a repository method in the harness's refusals. The helpers near
 * each group of tests build sample records and look widgets up by their text or name.
 */
#include "app/features/examination/presentation/screens/exam_schedule_screen.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/examination/presentation/screens/examination_dashboard_screen.h"
#include "app/features/examination/presentation/screens/examination_form_screen.h"
#include "app/features/examination/presentation/screens/examination_list_screen.h"
#include "app/features/examination/presentation/examination_figures.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/choice_checklist.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "examination_fixtures.h"
#include "exam_pages_harness.h"
#include "support/class_section_choosing.h"
#include "support/school_classes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::examPagesClick;
using testing::ExamPagesHarness;
using testing::examPagesUser;
using testing::sampleExamination;

// Also the location expected after clicking a chip that has no page of its own.
const QString examHomePath = QStringLiteral("/dashboard/academics/examination");

// Searches the labels for either of the two known titles, so a page with neither gives an empty
// string and fails the comparison with the expected title.
QString examHomeTitle(QWidget& page) {
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Examination & Marks") ||
            label->text() == QStringLiteral("My Examinations"))
            return label->text();
    return {};
}

// Keyed by title, so the comparison does not depend on the order of the cards, and a figure left
// out shows as a missing key rather than an empty value. Two cards of one title would merge into
// one entry.
std::map<QString, QString> examHomeFigures(QWidget& page) {
    std::map<QString, QString> figures;
    for (const KpiCard* card : page.findChildren<KpiCard*>())
        figures[card->options().title] = card->options().value;
    return figures;
}

// One user and the home page that user should see. The title, tiles and manager view are
// independent expectations, so a change of permissions may need several of them adjusted.
struct ExaminationHomeCase {
    const char* name;
    UserRole role;
    const char* title;
    // Title and target path, in the order the page shows them; the test compares the titles as a
    // list, so order counts.
    std::vector<std::pair<QString, QString>> tiles;
    // Covers both the integration chips and the figure cards: either both are there or both are
    // absent.
    bool managerView;

    // GoogleTest finds this by argument lookup and prints the case's name in failures instead of
    // the raw bytes of the struct.
    friend void PrintTo(const ExaminationHomeCase& c, std::ostream* os) { *os << c.name; }
};

class ExaminationHomeTiles : public ::testing::TestWithParam<ExaminationHomeCase> {};

// What the user may do decides the title and the tiles; each tile replaces the location with its page.
TEST_P(ExaminationHomeTiles, ShowsTilesByPermissionAndLeadsToTheirPages) {
    const ExaminationHomeCase& c = GetParam();
    // The user id turns up again in the path of the "My Results" tile, which ends in
    // student-report-cards/u-9.
    ExamPagesHarness env(examPagesUser(c.role, QStringLiteral("u-9")));
    env.go(examHomePath);
    ASSERT_NE(env.page<ExaminationDashboardScreen>(), nullptr);
    QWidget& page = *env.window->currentPage();
    EXPECT_EQ(examHomeTitle(page), QString::fromLatin1(c.title));
    QStringList shown;
    for (const HubDashboardCard* tile : page.findChildren<HubDashboardCard*>())
        shown << tile->options().title;
    QStringList expected;
    for (const auto& [title, path] : c.tiles)
        expected << title;
    // A list comparison, so a missing, additional or misplaced tile fails here before any tile is
    // clicked.
    EXPECT_EQ(shown, expected);
    // Comparing emptiness with the negated flag checks both directions: managers must have chips,
    // and the others must have none.
    EXPECT_EQ(page.findChildren<QPushButton*>(QStringLiteral("integrationChip")).isEmpty(), !c.managerView);
    EXPECT_EQ(page.findChildren<KpiCard*>().isEmpty(), !c.managerView);

    for (const auto& [title, path] : c.tiles) {
        // The click of the previous pass left the home page, so it is opened again and the tile is
        // searched for on the page now current, not on the one kept in page above.
        env.go(examHomePath);
        HubDashboardCard* target = nullptr;
        for (HubDashboardCard* tile : env.window->currentPage()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) target = tile;
        // Stops the test here, as the click below dereferences the tile.
        ASSERT_NE(target, nullptr) << title.toStdString();
        examPagesClick(*target);
        EXPECT_EQ(env.location(), path) << title.toStdString();
    }
}

// The teacher and student cases share a title and differ in one tile, "Marks Entry", which follows
// from being allowed to enter marks. The manager has no personal results tile and gets the
// school-wide pages instead.
INSTANTIATE_TEST_SUITE_P(
    Users, ExaminationHomeTiles,
    ::testing::Values(ExaminationHomeCase{"manager",
                                          UserRole::principal,
                                          "Examination & Marks",
                                          {{"Exam Management", "/dashboard/academics/examination/list"},
                                           {"Marks Entry", "/dashboard/academics/examination/marks-entry"},
                                           {"Result Engine", "/dashboard/academics/examination/result-engine"},
                                           {"Student Results", "/dashboard/academics/examination/results"},
                                           {"Reports", "/dashboard/reports"}},
                                          true},
                      ExaminationHomeCase{"marks entry only",
                                          UserRole::teacher,
                                          "My Examinations",
                                          {{"My Exams", "/dashboard/academics/examination/list"},
                                           {"Marks Entry", "/dashboard/academics/examination/marks-entry"},
                                           {"My Results", "/dashboard/academics/examination/student-report-cards/u-9"}},
                                          false},
                      ExaminationHomeCase{"neither",
                                          UserRole::student,
                                          "My Examinations",
                                          {{"My Exams", "/dashboard/academics/examination/list"},
                                           {"My Results", "/dashboard/academics/examination/student-report-cards/u-9"}},
                                          false}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "marks
        // entry only" becomes "marks_entry_only".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Makes a report card whose class, section, examination and term are fixed; the arguments are the
// parts the figures tests vary. The school defaults to that of the harness's user.
ReportCard examHomeCard(const QString& id, double percentage, const QString& status,
                        const QString& school = testing::examPagesSchool) {
    ReportCard card;
    card.id = id;
    card.schoolId = school;
    // Derived from the card's id, so "rc1" belongs to "st-rc1" and cards with different ids belong
    // to different students.
    card.studentId = QStringLiteral("st-") + id;
    card.classId = QStringLiteral("10");
    card.sectionId = QStringLiteral("A");
    card.examId = QStringLiteral("e-past");
    card.academicYear = QStringLiteral("2026");
    card.term = QStringLiteral("Term 1");
    card.percentage = percentage;
    card.status = status;
    card.createdAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    return card;
}

// A sample examination moved to begin at 09:00 on the given day and end two days later. The tests
// use the start day to place it before, on or after the harness's today.
Examination examHomeStarting(const QString& id, const QDate& day, const QString& school = testing::examPagesSchool) {
    Examination examination = sampleExamination(id, school);
    examination.startDate = QDateTime(day, QTime(9, 0));
    examination.endDate = examination.startDate.addDays(2);
    return examination;
}

// GoogleTest builds a new object of this class for each test, so records added or refusals set by
// one test do not reach the next.
class ExaminationHomeFigures : public ::testing::Test {
protected:
    // On 1 June 2026: two examinations to come, three begun of which one has a mark; three report
    // cards, two of them published, at 80, 70 and 65 percent. School B's records count for nothing.
    void SetUp() override {
        env.store(examHomeStarting("e-next", QDate(2026, 6, 10)));
        env.store(examHomeStarting("e-later", QDate(2026, 7, 1)));
        // The boundary case: it begins on the very day of the check and counts as begun. Were it
        // taken as upcoming, the figures would be 3 upcoming and 1 pending instead of 2 and 2.
        env.store(examHomeStarting("e-today", QDate(2026, 6, 1)));
        env.store(examHomeStarting("e-past", QDate(2026, 4, 1)));
        env.store(examHomeStarting("e-marked", QDate(2026, 5, 1)));
        // Lies in the future like e-next, so a count that ignored the school would give 3 upcoming
        // examinations.
        env.store(examHomeStarting("e-other", QDate(2026, 6, 20), QStringLiteral("B")));
        // One mark is enough to take e-marked out of the pending count; without it e-today, e-past
        // and e-marked would make 3.
        env.store(testing::sampleMark("m1", "st-1", "Maths", 70, "e-marked"));
        env.store(examHomeCard("rc1", 80, "Published"));
        env.store(examHomeCard("rc2", 70, "Published"));
        // A draft is left out of the published count but goes into the average: (80 + 70 + 65) / 3
        // is 71.67, shown as 72%. The published cards alone would give 75%.
        env.store(examHomeCard("rc3", 65, "Draft"));
        // Published and far above the rest, so letting it in would show twice: 3 published results
        // and an average of 78.5.
        env.store(examHomeCard("rc-b", 99, "Published", QStringLiteral("B")));
    }

    ExamPagesHarness env;
};

TEST_F(ExaminationHomeFigures, CountTheSchoolsExaminationsAndReportCards) {
    env.go(examHomePath);
    const std::map<QString, QString> expected{
        {"Upcoming Exams", "2"}, {"Published Results", "2"}, {"Pending Marks", "2"}, {"Class Average", "72%"}};
    EXPECT_EQ(examHomeFigures(*env.window->currentPage()), expected);
}

TEST_F(ExaminationHomeFigures, AFigureThatCannotBeReadIsLeftOut) {
    // Starts on another page, so that the examination home has not yet read its figures when the
    // refusal is set.
    env.go(QStringLiteral("/dashboard/home"));
    (void)env.container().read(examinationRepositoryProvider);
    // Marks are needed for the pending count alone, so this refusal must not disturb the other
    // three figures.
    env.repository->refusals["getStudentMarks"] = QStringLiteral("offline");
    env.go(examHomePath);
    // The map has no "Pending Marks" key at all: a figure that failed is dropped, not shown as 0,
    // which would read as nothing left to do.
    const std::map<QString, QString> expected{
        {"Upcoming Exams", "2"}, {"Published Results", "2"}, {"Class Average", "72%"}};
    EXPECT_EQ(examHomeFigures(*env.window->currentPage()), expected);
}

// Over 5,000 more cards of the latest examination the figures are read a step per turn of the event loop,
// no step reading more than one page of cards, and agree with the whole.
TEST_F(ExaminationHomeFigures, AreReadOnePageOfCardsPerTurnOverFiveThousandCards) {
    constexpr int extraCards = 5000;
    // Begins with the three cards SetUp stored, as the average has to cover them together with the
    // cards added below.
    double total = 80 + 70 + 65;
    WriteBatch batch = env.documents().batch();
    for (int n = 0; n < extraCards; ++n) {
        // Percentages run from 50 to 99 and start over, a hundred times in 5,000 cards, which adds
        // 372,500 to the 215 already in total. As drafts they leave the published count at 2.
        ReportCard card = examHomeCard(QStringLiteral("rc-many-%1").arg(n), 50 + n % 50, "Draft");
        total += card.percentage;
        Json json = reportCardToJson(card);
        // The id is given as the document's key in the next statement, so it is taken out of the
        // body.
        json.erase("id");
        batch.set(env.documents().collection(collections::reportCards).doc(card.id), documentMapFromJson(json));
        // A batch holds a limited number of writes, so a full one is committed and a new one
        // begun.
        if (batch.size() == maxWritesPerCommit) {
            ASSERT_TRUE(batch.commit());
            batch = env.documents().batch();
        }
    }
    // Commits what is left since the last full batch, which is nothing when the number of cards is
    // a multiple of the limit.
    ASSERT_TRUE(batch.commit());
    // The pages needed for all 5,003 cards, with the last one short or empty. If a page held 500
    // cards, integer division would give 10 and the sum would be 11.
    const qint64 cardPages = (extraCards + 3) / ExaminationFiguresRead::cardPageSize + 1;

    std::vector<Examination> examinations = env.storedExaminations();
    // The store also holds school B's e-other, while the reader is to work on the examinations of
    // one school.
    std::erase_if(examinations, [](const Examination& e) { return e.schoolId != testing::examPagesSchool; });
    // Built by hand, without the provider, so that single steps can be watched. It receives the
    // address of examinations, which is declared earlier and therefore outlives it.
    ExaminationFiguresRead read(env.container().read(examinationRepositoryProvider),
                                std::make_shared<DocumentDatabase>(env.documents()), testing::examPagesSchool,
                                &examinations, env.now().date());
    qint64 steps = 0;
    // A step returns true once the reading is finished, and that last step is counted too.
    for (bool over = false; !over; ++steps) {
        over = read.step();
        // The bound that keeps one turn of the event loop short: however many cards the school
        // has, a single step may not read more than a page of documents.
        EXPECT_LE(read.lastStepDocuments(), ExaminationFiguresRead::cardPageSize) << steps;
    }
    // A lower bound, because examinations and marks may take steps of their own besides the pages
    // of cards.
    EXPECT_GE(steps, cardPages);
    // The average is worked out independently from total: 372,715 / 5,003 is about 74.498, which
    // rounds to 74.
    const ExaminationFigures expected{.upcomingExams = 2,
                                      .publishedResults = 2,
                                      .pendingMarks = 2,
                                      .classAverage = int(std::lround(total / (extraCards + 3)))};
    EXPECT_EQ(read.figures(), expected);

    // The provider answers only after as many turns, each one step.
    const Subscription figures = env.container().watch(examinationFiguresProvider, [](const auto&) {});
    qint64 turns = 0;
    // The limit on turns ends the loop if the provider stays in its loading state; the check for a
    // value below then fails, where an unbounded loop would hang.
    for (; env.container().read(examinationFiguresProvider).isLoading() && turns <= steps + 1; ++turns)
        QCoreApplication::processEvents();
    // Fewer turns than pages would mean that the provider read several pages in one turn and held
    // up the event loop.
    EXPECT_GE(turns, cardPages);
    ASSERT_TRUE(env.container().read(examinationFiguresProvider).hasValue());
    EXPECT_EQ(env.container().read(examinationFiguresProvider).value(), expected);
}

// The chips lead where the feature navigation resolves their labels; a chip without a page (no location
// here) stays on the examination home and says so.
TEST(ExaminationHomeChips, LeadWhereTheirLabelsResolve) {
    ExamPagesHarness env;
    // An empty location marks a chip without a page. The examination home as a location is
    // different: the label does resolve, and it resolves to the page the chip is on.
    const std::vector<std::pair<QString, QString>> chips{
        {"OMR Result Import", "/dashboard/academics/examination"},
        {"Excel Marks Import", "/dashboard/academics/examination"},
        {"AI Result Analysis", "/dashboard/academics/examination"},
        {"Automated Rank Generation", ""},
        {"PDF Marksheet", "/dashboard/academics/examination/results"},
        {"Digital Signature", ""},
        {"Parent Result Notifications", "/dashboard/communications/compose?channel=fcm"},
        {"Result Email Delivery", "/dashboard/academics/examination"},
        {"QR Verified Marksheet", "/dashboard/attendance/qr"}};
    env.go(examHomePath);
    QStringList labels;
    for (const QPushButton* chip : env.window->currentPage()->findChildren<QPushButton*>("integrationChip"))
        labels << chip->text();
    // Checks the chips' number and order against the screen's own list, which the pairs above do
    // not cover.
    EXPECT_EQ(labels, ExaminationDashboardScreen::integrationLabels);
    for (const auto& [label, location] : chips) {
        // Goes elsewhere first, so each chip starts from a fresh navigation to the examination
        // home, even when the chip before it stayed there.
        env.go(QStringLiteral("/dashboard/home"));
        env.go(examHomePath);
        QPushButton* target = nullptr;
        for (QPushButton* chip : env.window->currentPage()->findChildren<QPushButton*>("integrationChip"))
            if (chip->text() == label) target = chip;
        ASSERT_NE(target, nullptr) << label.toStdString();
        examPagesClick(*target);
        EXPECT_EQ(env.location(), location.isEmpty() ? examHomePath : location) << label.toStdString();
        // For chips such as "OMR Result Import" the location is the examination home either way,
        // so the absence of a message is what tells a resolved label from one without a page.
        EXPECT_EQ(env.snackMessage(), location.isEmpty() ? QStringLiteral("Not available in this program") : QString())
            << label.toStdString();
    }
}

// Titles in the order of the cards. The cast is unchecked and relies on the list screen building
// its cards as ListTile.
QStringList examListTitles(const ExaminationListScreen& screen) {
    QStringList titles;
    for (QWidget* card : screen.cards())
        titles << static_cast<ListTile*>(card)->title();
    return titles;
}

// Replaces the field's text through key events, because QLineEdit does not emit textEdited when
// setText is called. The old text is selected first, so the first key typed removes it.
void examPagesType(MorvikTextField& field, const QString& text) {
    field.lineEdit()->selectAll();
    field.lineEdit()->setFocus();
    // Typing an empty string sends no key at all, so a Backspace is needed to delete the
    // selection.
    if (text.isEmpty())
        QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
    else
        QTest::keyClicks(field.lineEdit(), text);
    // Lets the handlers of the edit run, so that callers can check the page straight away.
    drainEvents();
}

class ExaminationListPage : public ::testing::Test {
protected:
    // Starts over with a new harness for the given role, holding two examinations and showing the
    // list. Assigning env destroys the previous harness, so a screen reference from an earlier
    // call must not be used after the next one.
    ExaminationListScreen& open(UserRole role = UserRole::principal) {
        env = std::make_unique<ExamPagesHarness>(examPagesUser(role));
        // Gives the class id "10" a name, which the list shows in the card's subtitle.
        testing::storeClass(env->documents(), testing::examPagesSchool, "10", "Class 10");
        Examination math = examHomeStarting("e1", QDate(2025, 3, 5));
        math.name = QStringLiteral("Maths Unit Test");
        math.status = QStringLiteral("Published");
        Examination half = examHomeStarting("e2", QDate(2026, 9, 14));
        half.name = QStringLiteral("Half Yearly");
        env->store(math);
        env->store(half);
        env->go(QStringLiteral("/dashboard/academics/examination/list"));
        auto* screen = env->page<ExaminationListScreen>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Gives null when no card has the title. Tests look a card up again after an action that may
    // have changed the list instead of keeping the pointer.
    QWidget* cardOf(ExaminationListScreen& screen, const QString& title) {
        for (QWidget* card : screen.cards())
            if (static_cast<ListTile*>(card)->title() == title) return card;
        return nullptr;
    }

    // Held by pointer because the role is known only when open() is called, and because one test
    // may open the list for several users.
    std::unique_ptr<ExamPagesHarness> env;
};

TEST_F(ExaminationListPage, SearchesNamesAnywhereIgnoringCase) {
    ExaminationListScreen& screen = open();
    EXPECT_EQ(examListTitles(screen).size(), 2);
    QWidget* math = cardOf(screen, QStringLiteral("Maths Unit Test"));
    ASSERT_NE(math, nullptr);
    // Term, class name and start date: the stored class turns id "10" into "Class 10", and 5 March
    // 2025 is written with a two-digit day.
    EXPECT_EQ(static_cast<ListTile*>(math)->subtitle(), QStringLiteral("Term 1 | Class 10 | 05 Mar 2025"));
    ASSERT_NE(math->findChild<ErpStatusBadge*>(), nullptr);
    EXPECT_EQ(math->findChild<ErpStatusBadge*>()->label(), QStringLiteral("Published"));

    // Matches in the middle of "Maths Unit Test" and in another case, so neither a prefix match
    // nor an exact comparison would pass.
    examPagesType(*screen.searchField(), QStringLiteral("UNIT"));
    EXPECT_EQ(examListTitles(screen), QStringList({"Maths Unit Test"}));
    examPagesType(*screen.searchField(), QStringLiteral("zzz"));
    EXPECT_TRUE(screen.cards().empty());
    // A search without a hit has to show the empty message and not just a blank page.
    bool none = false;
    for (const QLabel* label : screen.findChildren<QLabel*>())
        none = none || label->text() == QStringLiteral("No exams found.");
    EXPECT_TRUE(none);
    // Clearing the search brings both cards back, so the filter hides examinations without
    // dropping them from the list.
    examPagesType(*screen.searchField(), QString());
    EXPECT_EQ(examListTitles(screen).size(), 2);
}

TEST_F(ExaminationListPage, DeleteRemovesTheExaminationAndEditOpensItsForm) {
    ExaminationListScreen& screen = open();
    // One click deletes; no confirmation is answered in between.
    examPagesClick(*ExaminationListScreen::buttonOf(*cardOf(screen, QStringLiteral("Half Yearly")), "deleteExam"));
    EXPECT_EQ(examListTitles(screen), QStringList({"Maths Unit Test"}));
    // Looks into the store as well, since a card could vanish from the page while its record
    // stayed.
    EXPECT_EQ(testing::recordIdsOf(env->storedExaminations()), QStringList({"e1"}));

    examPagesClick(*ExaminationListScreen::buttonOf(*cardOf(screen, QStringLiteral("Maths Unit Test")), "editExam"));
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/academics/examination/e1"));
    EXPECT_NE(env->page<ExaminationFormScreen>(), nullptr);
}

TEST_F(ExaminationListPage, FailedDeleteSaysWhyAndKeepsTheExamination) {
    ExaminationListScreen& screen = open();
    // Set after the list has been read, so the page opens normally and the deletion is what fails.
    env->repository->refusals["deleteExamination"] = QStringLiteral("The document server cannot be reached");
    examPagesClick(*ExaminationListScreen::buttonOf(*cardOf(screen, QStringLiteral("Half Yearly")), "deleteExam"));
    // The failure's message appears as it is, without the "Error: " prefix that a failed read of
    // the list gets.
    EXPECT_EQ(env->snackMessage(), QStringLiteral("The document server cannot be reached"));
    EXPECT_EQ(examListTitles(screen).size(), 2);
    EXPECT_EQ(env->storedExaminations().size(), 2u);
}

// Those who manage examinations add and change them from the list; anyone else only reads it.
TEST_F(ExaminationListPage, OnlyAManagerAddsEditsAndDeletes) {
    ExaminationListScreen& teacherList = open(UserRole::teacher);
    EXPECT_EQ(teacherList.addButton(), nullptr);
    for (const char* button : {"editExam", "deleteExam"})
        EXPECT_EQ(ExaminationListScreen::buttonOf(*cardOf(teacherList, QStringLiteral("Half Yearly")), button), nullptr)
            << button;

    // This replaces the harness, so teacherList refers to a destroyed screen from here on.
    ExaminationListScreen& principalList = open(UserRole::principal);
    ASSERT_NE(principalList.addButton(), nullptr);
    examPagesClick(*principalList.addButton());
    EXPECT_EQ(env->location(), QStringLiteral("/dashboard/academics/examination/new"));
    EXPECT_NE(env->page<ExaminationFormScreen>(), nullptr);
}

// Managers get the report cards and analytics of each examination, pushed over the list.
TEST_F(ExaminationListPage, ReportCardsAndAnalyticsAreAManagersOnly) {
    for (const UserRole role : {UserRole::teacher, UserRole::principal}) {
        ExaminationListScreen& screen = open(role);
        QWidget* card = cardOf(screen, QStringLiteral("Maths Unit Test"));
        ASSERT_NE(card, nullptr);
        const bool manager = role == UserRole::principal;
        // An equality covers both roles: the button must be present for the principal and absent
        // for the teacher.
        EXPECT_EQ(ExaminationListScreen::buttonOf(*card, "reportCards") != nullptr, manager);
        EXPECT_EQ(ExaminationListScreen::buttonOf(*card, "analytics") != nullptr, manager);
        if (!manager) continue;
        for (const auto& [button, path] : {std::pair{"reportCards", "/dashboard/academics/examination/report-cards/e1"},
                                           std::pair{"analytics", "/dashboard/academics/examination/analytics/e1"}}) {
            // Taken before the click, because a push makes the stack one deeper whereas going to a
            // location replaces what is there. The address alone would not show the difference.
            const std::size_t depth = env->router().stack().size();
            // The list page and its card are looked up anew, as the second pass comes after a page
            // was pushed and popped.
            examPagesClick(*ExaminationListScreen::buttonOf(
                *cardOf(*env->page<ExaminationListScreen>(), QStringLiteral("Maths Unit Test")),
                QString::fromLatin1(button)));
            EXPECT_EQ(env->location(), QString::fromLatin1(path));
            EXPECT_EQ(env->router().stack().size(), depth + 1);
            // Returns to the list, from which the next button is clicked.
            ASSERT_TRUE(env->router().pop());
            drainEvents();
        }
    }
}

TEST_F(ExaminationListPage, RefreshReadsTheListAgain) {
    ExaminationListScreen& screen = open();
    // Stored directly, behind the open screen's back, so that there is something the page has not
    // read yet.
    Examination added = examHomeStarting("e3", QDate(2026, 10, 1));
    added.name = QStringLiteral("Annual");
    env->store(added);
    // Still two: the list does not follow the store by itself, which makes the later count of
    // three the work of the button.
    EXPECT_EQ(examListTitles(screen).size(), 2);
    QPushButton* refresh = nullptr;
    for (QPushButton* button : screen.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Refresh")) refresh = button;
    ASSERT_NE(refresh, nullptr);
    examPagesClick(*refresh);
    EXPECT_EQ(examListTitles(screen).size(), 3);
}

// School A's academic years 2025-2026 and 2026-2027, "Class 7" (sections "A" and "B") and "Class 10"
// (section "A", of id "A"), the class of the sample examinations.
void storeExamFormClasses(ExamPagesHarness& env) {
    const QString school = testing::examPagesSchool;
    testing::storeAcademicYear(env.documents(), school, "ay-0", "2025-2026", 2025);
    testing::storeAcademicYear(env.documents(), school, "ay-1", "2026-2027");
    testing::storeClass(env.documents(), school, "class-7", "Class 7", "ay-1", 7);
    testing::storeSection(env.documents(), school, "class-7", "sec-7a", "A");
    testing::storeSection(env.documents(), school, "class-7", "sec-7b", "B");
    testing::storeClass(env.documents(), school, "10", "Class 10", "ay-1", 10);
    testing::storeSection(env.documents(), school, "10", "A", "A");
    // The number is the display order and the final false marks Drawing as inactive. Maths is
    // stored before Hindi but ordered after it, so the form has to sort by the number to offer
    // Hindi first.
    testing::storeSubject(env.documents(), school, "sub-maths", "Maths", 2);
    testing::storeSubject(env.documents(), school, "sub-hindi", "Hindi", 1);
    testing::storeSubject(env.documents(), school, "sub-drawing", "Drawing", 3, false);
}

// The subject names the examination form offers, in their order.
QStringList examFormSubjectsOffered(const ExaminationFormScreen& form) {
    QStringList names;
    for (int row = 0; row < form.subjectsChoice()->list()->count(); ++row)
        names << form.subjectsChoice()->list()->item(row)->text();
    return names;
}

// Ticks or unticks a subject of the examination form as a click on its box does.
void tickExamFormSubject(ExaminationFormScreen& form, const QString& name, bool ticked = true) {
    QListWidget* list = form.subjectsChoice()->list();
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // A fatal check inside a helper leaves only the helper; the calling test carries on and would
    // fail later for want of the tick.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // Changing the state emits the list's itemChanged signal, through which the form learns of the
    // tick.
    found.front()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    drainEvents();
}

// Opens the form for a new or an existing examination, depending on the last part of the location.
ExaminationFormScreen& openExaminationForm(ExamPagesHarness& env, const QString& location) {
    // The form is pushed over the list, so closing it after a save leads back there; the tests
    // take the list's location as proof that the form has closed.
    env.go(QStringLiteral("/dashboard/academics/examination/list"));
    env.router().push(location);
    drainEvents();
    drainEvents();
    auto* form = env.page<ExaminationFormScreen>();
    EXPECT_NE(form, nullptr);
    return *form;
}

// Fills in what a new examination requires and leaves the dates and both marks as the form
// proposes them, so that a test can set the marks itself.
void fillNewExamination(ExaminationFormScreen& form) {
    examPagesType(*form.textField("Exam Name"), QStringLiteral("Unit Test 2"));
    form.typeField()->setValue(ExamType::monthlyTest);
    testing::chooseClassAndSection(*form.classSectionChoice(), "Class 7", "B");
    EXPECT_TRUE(testing::pickChoiceShown(*form.academicYearField(), QStringLiteral("2026-2027")));
    // Ticked in the opposite order to the one offered, which lets a test see that the saved
    // subjects follow the ticks and not the list.
    tickExamFormSubject(form, QStringLiteral("Maths"));
    tickExamFormSubject(form, QStringLiteral("Hindi"));
}

class ExaminationFormPage : public ::testing::Test {
protected:
    // The classes, years and subjects are stored before the form opens, so that it finds them when
    // it fills its choices.
    void SetUp() override { storeExamFormClasses(env); }

    // Both helpers pass on to free functions, which the tests of the marks use as well without
    // deriving from this class.
    ExaminationFormScreen& open(const QString& location) { return openExaminationForm(env, location); }
    void fillNew(ExaminationFormScreen& form) { fillNewExamination(form); }

    ExamPagesHarness env;
};

TEST_F(ExaminationFormPage, NewExaminationNeedsItsInputsAndFallsBackOnMarks) {
    ExaminationFormScreen& form = open(QStringLiteral("/dashboard/academics/examination/new"));
    // The start proposed is the harness's today, 1 June 2026, and the end is seven days later.
    EXPECT_EQ(form.startDateRow()->shownText(), QStringLiteral("2026-06-01")) << "the date as every form writes it";
    EXPECT_EQ(form.endDateRow()->shownText(), QStringLiteral("2026-06-08"));
    DatePickerDialog* picker = form.startDateRow()->openPicker();
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2030, 1, 1));
    // Dismissed without a choice, so the proposed start date stands.
    picker->reject();
    drainEvents();

    // Class 7 comes before Class 10; sorting the names as text would turn them round.
    EXPECT_EQ(form.classSectionChoice()->classField()->entries(), (QStringList{"Class 7", "Class 10"}));
    // Saving the untouched form has to mark all missing inputs at once, not stop at the first.
    examPagesClick(*form.saveButton());
    EXPECT_EQ(form.textField("Exam Name")->errorText(), QStringLiteral("Required"));
    EXPECT_EQ(form.subjectsErrorText(), QStringLiteral("Required"));
    EXPECT_EQ(form.academicYearField()->entries(), (QStringList{"2026-2027", "2025-2026"})) << "newest first";
    EXPECT_EQ(form.academicYearField()->errorText(), QStringLiteral("Required"));
    EXPECT_EQ(form.classSectionChoice()->classField()->errorText(), QStringLiteral("Required"));
    EXPECT_EQ(form.classSectionChoice()->sectionField()->errorText(), QStringLiteral("Required"));
    EXPECT_TRUE(env.storedExaminations().empty());
    EXPECT_NE(env.page<ExaminationFormScreen>(), nullptr) << "the form stays open";

    fillNew(form);
    // Neither "abc" nor an empty text is a number, so the save is expected to use 100 and 40 and
    // not to refuse.
    examPagesType(*form.textField("Max Marks"), QStringLiteral("abc"));
    examPagesType(*form.textField("Passing Marks"), QString());
    examPagesClick(*form.saveButton());

    const std::vector<Examination> stored = env.storedExaminations();
    ASSERT_EQ(stored.size(), 1u);
    const Examination& saved = stored.front();
    EXPECT_EQ(saved.name, QStringLiteral("Unit Test 2"));
    EXPECT_EQ(saved.maxMarks, 100);
    EXPECT_EQ(saved.passingMarks, 40);
    EXPECT_EQ(saved.type, ExamType::monthlyTest);
    // The choices show "Class 7" and "B", but what is stored are the ids behind them.
    EXPECT_EQ(saved.classId, QStringLiteral("class-7"));
    EXPECT_EQ(saved.sectionId, QStringLiteral("sec-7b"));
    EXPECT_EQ(saved.academicYear, QStringLiteral("2026-2027"));
    EXPECT_EQ(saved.subjects, QStringList({"Maths", "Hindi"})) << "in the order ticked";
    // The test sets neither school, status nor term; these values are filled in for a new
    // examination.
    EXPECT_EQ(saved.schoolId, testing::examPagesSchool);
    EXPECT_EQ(saved.status, QStringLiteral("Draft"));
    EXPECT_EQ(saved.term, QStringLiteral("Term 1"));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/examination/list")) << "closed after the save";
}

TEST_F(ExaminationFormPage, EditKeepsTheExaminationsIdentity) {
    Examination stored = sampleExamination("e1");
    // Differs from the "Draft" a new examination gets, so an edit that reset the status would be
    // noticed.
    stored.status = QStringLiteral("Published");
    env.store(stored);
    ExaminationFormScreen& form = open(QStringLiteral("/dashboard/academics/examination/e1"));
    drainEvents();
    ASSERT_TRUE(form.edited().has_value());
    EXPECT_TRUE(form.saveButton()->isEnabled());
    // Subjects are identified by their names here. The school does not offer "Art", yet it stays
    // ticked because the examination holds it.
    EXPECT_EQ(form.subjectsChoice()->chosenIds(), QStringList({"Maths", "Art"}));
    EXPECT_EQ(form.textField("Passing Marks")->text(), QStringLiteral("33"));
    EXPECT_EQ(form.classSectionChoice()->classField()->currentText(), QStringLiteral("Class 10"));
    EXPECT_EQ(form.classSectionChoice()->sectionField()->currentText(), QStringLiteral("A"));
    EXPECT_EQ(form.academicYearField()->currentText(), QStringLiteral("2026"))
        << "a year name no year of the school has any more is kept";
    // The name is the one input changed, so any other difference after the save comes from the
    // form itself.
    examPagesType(*form.textField("Exam Name"), QStringLiteral("Renamed"));
    examPagesClick(*form.saveButton());

    const std::vector<Examination> after = env.storedExaminations();
    // Still one record: the edit was written over e1 and did not add a second examination.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().id, QStringLiteral("e1"));
    EXPECT_EQ(after.front().name, QStringLiteral("Renamed"));
    EXPECT_EQ(after.front().schoolId, stored.schoolId);
    EXPECT_EQ(after.front().status, QStringLiteral("Published"));
    EXPECT_EQ(after.front().createdAt, stored.createdAt);
    EXPECT_EQ(after.front().academicYear, stored.academicYear);
    EXPECT_EQ(after.front().subjects, stored.subjects);
    EXPECT_EQ(after.front().type, stored.type);
    EXPECT_EQ(after.front().classId, stored.classId);
    EXPECT_EQ(after.front().sectionId, stored.sectionId);
    // The time of the change is the harness's clock, while createdAt above keeps its old value.
    EXPECT_EQ(after.front().updatedAt, env.now());
}

// An id the school's list does not hold is refused: nothing can be saved, and no examination is made.
TEST_F(ExaminationFormPage, UnknownExaminationIsNotFoundAndNeverCreated) {
    // The last part of the path is taken as an examination id, so "reports" opens the form and is
    // then looked up without success.
    ExaminationFormScreen& form = open(QStringLiteral("/dashboard/academics/examination/reports"));
    drainEvents();
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Examination not found"));
    EXPECT_FALSE(form.saveButton()->isEnabled());
    // With all inputs valid, the missing examination is the one thing left that can prevent the
    // save.
    fillNew(form);
    examPagesClick(*form.saveButton());
    EXPECT_TRUE(env.storedExaminations().empty());
}

TEST_F(ExaminationFormPage, FailedSaveStaysOpenWithItsMessage) {
    ExaminationFormScreen& form = open(QStringLiteral("/dashboard/academics/examination/new"));
    fillNew(form);
    (void)env.container().read(examinationRepositoryProvider);
    // Set once the form has been filled in, so its choices load normally and the creation alone is
    // refused.
    env.repository->refusals["createExamination"] = QStringLiteral("Permission denied: examManage");
    examPagesClick(*form.saveButton());
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Permission denied: examManage"));
    // Compares addresses: it is the same form object, so what the user typed is still there and,
    // with the button enabled, the save can be tried again.
    EXPECT_EQ(env.page<ExaminationFormScreen>(), &form);
    EXPECT_TRUE(form.saveButton()->isEnabled());
}

// The subjects offered and ticked when the form opens, for a given examination or for a new one.
// For an edit, ticked is also what must be stored after an unchanged save.
struct ExamFormSubjectsCase {
    const char* name;
    std::optional<QStringList> stored; // the subjects of the examination edited; none for a new one
    QStringList offered;
    QStringList ticked;
};

// Adding WithParamInterface gives the existing fixture parameters, so the stored classes and the
// helpers are reused here.
class ExaminationFormSubjects : public ExaminationFormPage,
                                public ::testing::WithParamInterface<ExamFormSubjectsCase> {};

// The school's active subjects by display order, then the names an examination holds that the school no
// longer offers: an edit shows them ticked and saves them as they were.
TEST_P(ExaminationFormSubjects, OffersTheSchoolsSubjectsAndKeepsTheExaminations) {
    const ExamFormSubjectsCase& c = GetParam();
    if (c.stored) {
        Examination stored = sampleExamination("e1");
        stored.subjects = *c.stored;
        env.store(stored);
    }
    ExaminationFormScreen& form = open(c.stored ? QStringLiteral("/dashboard/academics/examination/e1")
                                                : QStringLiteral("/dashboard/academics/examination/new"));
    drainEvents();
    EXPECT_EQ(examFormSubjectsOffered(form), c.offered);
    EXPECT_EQ(form.subjectsChoice()->chosenIds(), c.ticked);
    // A new form still lacks its other required inputs, so there is nothing to save in that case.
    if (!c.stored) return;
    examPagesClick(*form.saveButton());
    const std::vector<Examination> after = env.storedExaminations();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().subjects, c.ticked);
}

// With Maths and Art stored, the form offers Hindi and Maths from the school and appends Art, with
// the two stored names ticked. Drawing still exists in the school but is inactive, and it is
// treated like a name the school no longer has.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExaminationFormSubjects,
    ::testing::Values(
        ExamFormSubjectsCase{"newOffersTheActiveInOrder", std::nullopt, {"Hindi", "Maths"}, {}},
        ExamFormSubjectsCase{"editOfTheSchoolsSubjects", QStringList{"Hindi"}, {"Hindi", "Maths"}, {"Hindi"}},
        ExamFormSubjectsCase{
            "editKeepsAFormerSubject", QStringList{"Maths", "Art"}, {"Hindi", "Maths", "Art"}, {"Maths", "Art"}},
        ExamFormSubjectsCase{
            "editKeepsAClosedSubject", QStringList{"Drawing"}, {"Hindi", "Maths", "Drawing"}, {"Drawing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExaminationFormPage, UntickingTheLastSubjectRefusesTheSave) {
    ExaminationFormScreen& form = open(QStringLiteral("/dashboard/academics/examination/new"));
    fillNew(form);
    // Unticks both subjects again, leaving the rest of the form valid, so the subjects alone can
    // refuse the save.
    tickExamFormSubject(form, QStringLiteral("Maths"), false);
    tickExamFormSubject(form, QStringLiteral("Hindi"), false);
    examPagesClick(*form.saveButton());
    EXPECT_EQ(form.subjectsErrorText(), QStringLiteral("Required"));
    EXPECT_TRUE(env.storedExaminations().empty());
    tickExamFormSubject(form, QStringLiteral("Hindi"));
    EXPECT_EQ(form.subjectsErrorText(), QString()) << "the message goes with the first tick";
    examPagesClick(*form.saveButton());
    ASSERT_EQ(env.storedExaminations().size(), 1u);
    // Maths was ticked and unticked before, and must leave no trace in what is saved.
    EXPECT_EQ(env.storedExaminations().front().subjects, QStringList({"Hindi"}));
}

// What is typed into the two marks fields and either the messages or the saved values to expect.
// The saved values are read only when both messages are empty; the refused cases fill them with 0.
struct ExamMarksInputCase {
    const char* name;
    const char* maxMarks;
    const char* passingMarks;
    const char* maxMessage;     // under "Max Marks", empty for none
    const char* passingMessage; // under "Passing Marks", empty for none
    qint64 savedMax;            // what is saved when both are accepted
    qint64 savedPassing;

    friend void PrintTo(const ExamMarksInputCase& c, std::ostream* os) { *os << c.name; }
};

class ExaminationFormMarks : public ::testing::TestWithParam<ExamMarksInputCase> {};

// The maximum must be above 0 and the passing marks within 0 and it; otherwise the message shows under
// the field and nothing is saved. Text that is not a whole number counts as 100 and 40.
TEST_P(ExaminationFormMarks, RefusesMarksOutsideTheirRange) {
    const ExamMarksInputCase& c = GetParam();
    ExamPagesHarness env;
    storeExamFormClasses(env);
    ExaminationFormScreen& form = openExaminationForm(env, QStringLiteral("/dashboard/academics/examination/new"));
    fillNewExamination(form);
    examPagesType(*form.textField("Max Marks"), QString::fromLatin1(c.maxMarks));
    examPagesType(*form.textField("Passing Marks"), QString::fromLatin1(c.passingMarks));
    examPagesClick(*form.saveButton());

    const std::vector<Examination> stored = env.storedExaminations();
    // Tests the first character of each text, so one non-empty message is enough to make this a
    // refused case.
    if (*c.maxMessage || *c.passingMessage) {
        // Has to stop the test on failure, because a closed form may no longer be asked for its
        // messages.
        ASSERT_EQ(env.page<ExaminationFormScreen>(), &form) << "the form stays open";
        EXPECT_EQ(form.textField("Max Marks")->errorText(), QString::fromLatin1(c.maxMessage));
        EXPECT_EQ(form.textField("Passing Marks")->errorText(), QString::fromLatin1(c.passingMessage));
        EXPECT_TRUE(stored.empty());
        return;
    }
    // Saved, the form has closed.
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/examination/list"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().maxMarks, c.savedMax);
    EXPECT_EQ(stored.front().passingMarks, c.savedPassing);
}

// Without a valid maximum the passing marks have no upper bound: 150 beside -10 gets no message,
// and -1 beside -5 is told only that it is below 0. An empty passing field counts as 40, which is
// refused under a maximum of 20. Both ends of the range are accepted, as 50 of 50 and 0 of 50
// show, and blanks around a number are ignored.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ExaminationFormMarks,
    ::testing::Values(ExamMarksInputCase{"negative maximum", "-10", "150", "Max marks must be above 0", "", 0, 0},
                      ExamMarksInputCase{"zero maximum", "0", "0", "Max marks must be above 0", "", 0, 0},
                      ExamMarksInputCase{"passing above the maximum", "100", "101", "",
                                         "Passing marks must be between 0 and 100", 0, 0},
                      ExamMarksInputCase{"negative passing", "100", "-1", "", "Passing marks must be between 0 and 100",
                                         0, 0},
                      ExamMarksInputCase{"negative maximum and passing", "-5", "-1", "Max marks must be above 0",
                                         "Passing marks must not be below 0", 0, 0},
                      ExamMarksInputCase{"empty passing above a small maximum", "20", "", "",
                                         "Passing marks must be between 0 and 20", 0, 0},
                      ExamMarksInputCase{"passing equal to the maximum", "50", "50", "", "", 50, 50},
                      ExamMarksInputCase{"zero passing", "50", "0", "", "", 50, 0},
                      ExamMarksInputCase{"blanks around numbers", " 60 ", "30 ", "", "", 60, 30},
                      ExamMarksInputCase{"letters and empty", "abc", "", "", "", 100, 40}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ExaminationSchedulePage, ListsTheEntriesOrSaysThereAreNone) {
    ExamPagesHarness env;
    env.store(ExamSchedule{"s1", testing::examPagesSchool, "e1", "10", "Maths",
                           QDateTime(QDate(2025, 3, 5), QTime(0, 0)), "09:30", "12:30"});
    // Carries the same examination id as the entry above, so the school alone keeps it off the
    // page.
    env.store(ExamSchedule{"s-b", QStringLiteral("B"), "e1", "10", "Art", QDateTime(QDate(2025, 3, 6), QTime(0, 0)),
                           "09:30", "12:30"});
    env.go(QStringLiteral("/dashboard/academics/examination/schedule/e1"));
    auto* schedule = env.page<ExamScheduleScreen>();
    ASSERT_NE(schedule, nullptr);
    const auto entries = schedule->findChildren<ListTile*>(QStringLiteral("scheduleEntry"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front()->title(), QStringLiteral("Subject: Maths"));
    // The date is shown without its time of day, and the hours come from the two separate texts of
    // the entry.
    EXPECT_EQ(entries.front()->subtitle(), QStringLiteral("Date: 2025-03-05\nTime: 09:30 - 12:30"));

    // No entry was stored for e2, which leads to the message for an empty schedule.
    env.go(QStringLiteral("/dashboard/academics/examination/schedule/e2"));
    bool none = false;
    for (const QLabel* label : env.window->currentPage()->findChildren<QLabel*>())
        none = none || label->text() == QStringLiteral("No schedule found.");
    EXPECT_TRUE(none);
}

// A failed read shows "Error: " and the failure in place of the list or the schedule.
TEST(ExaminationPagesFailedRead, ShowsTheErrorInPlace) {
    ExamPagesHarness env;
    (void)env.container().read(examinationRepositoryProvider);
    // Both refusals are set before either page is opened, so the reads fail from the start.
    env.repository->refusals["getExaminations"] = QStringLiteral("Failed to get examinations: offline");
    env.repository->refusals["getExamSchedules"] = QStringLiteral("Failed to get schedules: offline");
    // The text expected is "Error: ", then the kind of failure, here UnknownFailure, then the
    // message given in the refusal.
    const std::pair<const char*, const char*> pages[] = {
        {"/dashboard/academics/examination/list", "Error: UnknownFailure: Failed to get examinations: offline"},
        {"/dashboard/academics/examination/schedule/e1", "Error: UnknownFailure: Failed to get schedules: offline"}};
    for (const auto& [path, text] : pages) {
        env.go(QString::fromLatin1(path));
        bool shown = false;
        for (const QLabel* label : env.window->currentPage()->findChildren<QLabel*>())
            shown = shown || label->text() == QString::fromLatin1(text);
        // Names the path, since both pages go through the same loop.
        EXPECT_TRUE(shown) << path;
    }
}

} // namespace
} // namespace morvik
