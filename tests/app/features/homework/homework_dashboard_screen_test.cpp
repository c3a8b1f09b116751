/*
 * Opens the homework start page and the reports page by their routes in the harness's window, then
 * checks what they show and where their buttons lead. A test first builds a harness for one
 * signed-in user, goes to a route, finds widgets by type, object name or label, clicks them and
 * reads the location and snack message back from the harness. Homework that should be counted is
 * stored before the page is opened. The two parameterized suites run one body over a table of
 * labels and a table of roles.
 */
#include "app/features/homework/presentation/screens/homework_dashboard_screen.h"

#include "app/core/presentation/dashboard_card.h"
#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/homework/presentation/screens/homework_form_screen.h"
#include "app/features/homework/presentation/screens/homework_reports_screen.h"
#include "app/features/homework/presentation/screens/teacher_homework_screen.h"

#include "homework_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::homeworkScreensClick;
using testing::HomeworkScreensHarness;
using testing::homeworkScreensHomework;

// Gathers the value under each KPI card's title as the text the card was given. Keying by title
// makes the comparison independent of card order, and comparing whole maps also fails when a title
// is missing or an unexpected one appears.
std::map<QString, QString> homeDashboardFigures(QWidget& page) {
    std::map<QString, QString> figures;
    for (const KpiCard* card : page.findChildren<KpiCard*>())
        figures[card->options().title] = card->options().value;
    return figures;
}

// The figures follow the school's homework on the clock's day (1 June 2026).
TEST(HomeworkDashboardScreen, FiguresCountTheSchoolsHomeworkByDueDay) {
    HomeworkScreensHarness env;
    const QDate today = env.now().date();
    // The due days lie on both sides of the clock's day. Yesterday's counts as completed, today's
    // and tomorrow's make two pending, and today's is counted a second time under "Due Today", so
    // the total of 3 is pending plus completed.
    env.store(homeworkScreensHomework("hw-y", "Yesterday", today.addDays(-1)));
    env.store(homeworkScreensHomework("hw-t", "Today", today));
    env.store(homeworkScreensHomework("hw-m", "Tomorrow", today.addDays(1)));
    // Due today in school "B". If the school were ignored, the figures would read 4 in total, 3
    // pending and 2 due today.
    Homework other = homeworkScreensHomework("hw-o", "Other school", today);
    other.schoolId = QStringLiteral("B");
    env.store(other);

    env.go(QStringLiteral("/dashboard/academics/homework"));
    ASSERT_NE(env.page<HomeworkDashboardScreen>(), nullptr);
    const std::map<QString, QString> expected{
        {"Total Homework", "3"}, {"Pending", "2"}, {"Completed", "1"}, {"Due Today", "1"}};
    EXPECT_EQ(homeDashboardFigures(*env.window->currentPage()), expected);
}

TEST(HomeworkDashboardScreen, EmptySchoolCountsNothing) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework"));
    // With nothing stored the four cards are still present and show "0"; a card left out or left
    // blank would break the map comparison.
    const std::map<QString, QString> expected{
        {"Total Homework", "0"}, {"Pending", "0"}, {"Completed", "0"}, {"Due Today", "0"}};
    EXPECT_EQ(homeDashboardFigures(*env.window->currentPage()), expected);
}

struct HomeDashboardTapCase {
    const char* label;
    // An empty string marks a chip without a route. The start page's own path is a different case:
    // a route that leads back to the page already open.
    const char* location;
};

class HomeworkDashboardTaps : public ::testing::TestWithParam<HomeDashboardTapCase> {};

// Every card and chip replaces the location with its route; the chips' routes are what the feature
// navigation makes of their labels, and a chip without one (no location here) stays and says so.
TEST_P(HomeworkDashboardTaps, ReplaceTheLocation) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework"));
    // The page is searched before the click and not used after it, because the click may put
    // another page in its place. What follows is read from the harness.
    QWidget& page = *env.window->currentPage();
    const QString label = QString::fromLatin1(GetParam().label);
    QWidget* target = nullptr;
    for (DashboardCard* card : page.findChildren<DashboardCard*>())
        if (card->options().title == label) target = card;
    // A label may belong to a card or to a chip, so both kinds are searched and one table serves
    // both.
    for (QPushButton* chip : page.findChildren<QPushButton*>(QStringLiteral("integrationChip")))
        if (chip->text() == label) target = chip;
    // Stops here when no widget carries the label, since the click below dereferences the target.
    ASSERT_NE(target, nullptr) << GetParam().label;
    homeworkScreensClick(*target);
    const QString location = QString::fromLatin1(GetParam().location);
    EXPECT_EQ(env.location(), location.isEmpty() ? QStringLiteral("/dashboard/academics/homework") : location);
    // The location alone cannot tell a chip that leads back to the start page from one without a
    // route. "PDF Assignment Upload" and "Image Upload" both end on the start page, but the
    // message must appear for the second and must be absent for the first.
    EXPECT_EQ(env.snackMessage() == QStringLiteral("Not available in this program"), location.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    CardsAndChips, HomeworkDashboardTaps,
    ::testing::Values(HomeDashboardTapCase{"Teacher Homework", "/dashboard/academics/homework/teacher"},
                      HomeDashboardTapCase{"Student View", "/dashboard/academics/homework/student"},
                      HomeDashboardTapCase{"Parent View", "/dashboard/academics/homework/parent"},
                      HomeDashboardTapCase{"Reports", "/dashboard/academics/homework/reports"},
                      HomeDashboardTapCase{"PDF Assignment Upload", "/dashboard/academics/homework"},
                      HomeDashboardTapCase{"Image Upload", ""},
                      HomeDashboardTapCase{"Video Assignment", "/dashboard/academics/homework"},
                      HomeDashboardTapCase{"Audio Submission", ""},
                      HomeDashboardTapCase{"Teacher Attachment Upload", "/dashboard/academics/homework/new"},
                      HomeDashboardTapCase{"Student File Upload", ""},
                      HomeDashboardTapCase{"AI Homework Evaluation", "/dashboard/academics/homework"},
                      HomeDashboardTapCase{"Plagiarism Detection", "/dashboard/academics/homework"},
                      HomeDashboardTapCase{"Auto PDF Export", ""}));

// Who may write homework finds "Create Homework" on the module's start page and on the teacher's list, and
// it opens the new homework's form; a parent sees neither it nor the attachment chip.
struct HomeworkCreateCase {
    // Becomes the last part of the test's name through the generator below, so it may hold just
    // letters, digits and underscores and must be unique in the table.
    const char* name;
    UserRole role;
    const char* page;
    bool offered;
};

class HomeworkCreateButton : public ::testing::TestWithParam<HomeworkCreateCase> {};

TEST_P(HomeworkCreateButton, OpensTheFormOnlyForThoseWhoMayWriteHomework) {
    const HomeworkCreateCase& row = GetParam();
    HomeworkScreensHarness env(testing::homeworkScreensUser(row.role));
    env.go(QString::fromLatin1(row.page));
    drainEvents();
    // Makes sure the role was let onto the page. Without this, a parent sent elsewhere would also
    // find no create button, and the row would pass for the wrong reason.
    ASSERT_EQ(env.location(), QString::fromLatin1(row.page));
    QWidget& page = *env.window->currentPage();
    auto* create = page.findChild<QPushButton*>(QStringLiteral("homeworkCreate"));
    QStringList chips;
    for (QPushButton* chip : page.findChildren<QPushButton*>(QStringLiteral("integrationChip")))
        chips << chip->text();
    if (!row.offered) {
        EXPECT_EQ(create, nullptr);
        EXPECT_FALSE(chips.contains(HomeworkDashboardScreen::attachmentLabel));
        // The rest clicks the button, which does not exist for this role.
        return;
    }
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->text(), "Create Homework");
    homeworkScreensClick(*create);
    EXPECT_EQ(env.location(), "/dashboard/academics/homework/new");
    auto* form = env.page<HomeworkFormScreen>();
    ASSERT_NE(form, nullptr);
    // The attachment chip leads to this same form route, so the form has to offer the button that
    // adds files.
    EXPECT_NE(form->addAttachmentButton(), nullptr) << "files are attached on the form";
}

INSTANTIATE_TEST_SUITE_P(Roles, HomeworkCreateButton,
                         ::testing::Values(HomeworkCreateCase{"TeacherOnTheStartPage", UserRole::teacher,
                                                              "/dashboard/academics/homework", true},
                                           HomeworkCreateCase{"TeacherOnTheirList", UserRole::teacher,
                                                              "/dashboard/academics/homework/teacher", true},
                                           HomeworkCreateCase{"ParentOnTheStartPage", UserRole::parent,
                                                              "/dashboard/academics/homework", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A report entry shows its message for 4 seconds and stays; an export, which has no page, stays and says so.
TEST(HomeworkReportsScreen, EntriesShowMessagesAndExportsSayTheyAreNotAvailable) {
    HomeworkScreensHarness env;
    env.go(QStringLiteral("/dashboard/academics/homework/reports"));
    auto* reports = env.page<HomeworkReportsScreen>();
    ASSERT_NE(reports, nullptr);
    // Keyed by the tile's title. A tile with an unknown title makes at() throw below, which the
    // test framework reports as a failure.
    const std::map<QString, QString> messages{{"Homework Summary", "Generating Summary Report..."},
                                              {"Class-wise Report", "Generating Class-wise Report..."},
                                              {"Subject-wise Report", "Generating Subject-wise Report..."}};
    const auto tiles = reports->findChildren<ListTile*>(QStringLiteral("reportEntry"));
    // Fixing the count keeps the loop below from passing without having checked anything.
    ASSERT_EQ(tiles.size(), 3);
    for (ListTile* tile : tiles) {
        ASSERT_NE(tile->card(), nullptr);
        homeworkScreensClick(*tile->card());
        // Looked up again after every click, so that each pass examines the bar as it stands after
        // its own tile.
        SnackBar* bar = SnackBar::of(*reports);
        ASSERT_NE(bar, nullptr) << tile->title().toStdString();
        EXPECT_EQ(bar->message(), messages.at(tile->title()));
        EXPECT_EQ(bar->durationMs(), 4000);
        EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework/reports"));
    }

    const auto exports = reports->findChildren<QPushButton*>(QStringLiteral("exportAction"));
    ASSERT_EQ(exports.size(), 3);
    QStringList labels;
    for (QPushButton* action : exports)
        labels << action->text();
    // List equality is sensitive to order, so this also fixes the order in which the page yields
    // its export buttons.
    EXPECT_EQ(labels, (QStringList{"Export to PDF", "Export to Excel", "Auto PDF Export"}));
    // The depth is taken before the clicks. Pushing the reports route on top of itself would leave
    // the location equal but make the stack deeper, which the comparison in the loop would catch.
    const std::size_t below = env.router().stack().size();
    for (QPushButton* action : exports) {
        homeworkScreensClick(*action);
        EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework/reports"))
            << action->text().toStdString();
        EXPECT_EQ(env.router().stack().size(), below);
        EXPECT_EQ(env.snackMessage(), QStringLiteral("Not available in this program"));
    }
}

} // namespace
} // namespace morvik
