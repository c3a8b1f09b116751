/*
 * Drives the search page through the router and real widgets: a test goes to a location, types or
 * clicks as a user would, and compares the labels, rows and router location that follow. The
 * fixture signs in one user, seeds three students and shows the page stack; the derived fixtures
 * differ in the role they hand to it. Navigation is settled with drainEvents, while answers to a
 * query are awaited with processEventsUntil. Helpers look the page up anew, since navigation may
 * put another one in its place.
 */
#include "app/features/search/presentation/global_search_screen.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/shell/dashboard/app_top_bar.h"
#include "app/shell/dashboard/dashboard_shell.h"
#include "app/shell/dashboard/top_bar_search_box.h"
#include "app/core/router/router_page_stack.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "app/shell/routes/route_table_environment.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

namespace morvik {
namespace {

using testing::processEventsUntil;

// The school follows the role: superAdmin gets none and the other roles get s1, so the operator's
// search depends on the tenant context alone.
AppUser searchingUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-search"),
                   .email = QStringLiteral("meera@alpha.school"),
                   .firstName = QStringLiteral("Meera"),
                   .lastName = QStringLiteral("Iyer"),
                   .role = role,
                   .schoolId = role == UserRole::superAdmin ? std::nullopt : std::optional(QStringLiteral("s1"))};
}

// The real router and frame for a user of school s1 (the platform operator: of none), in a window wide enough for the
// top bar's search box, over a register of students in two schools.
class GlobalSearchPage : public ::testing::Test {
protected:
    // The students are stored before the page stack exists, so the first search can already find
    // them. For the query "Ra", Rahul is the match in s1, ravi tests the case of the first letter
    // and Raj tests the school.
    explicit GlobalSearchPage(UserRole role = UserRole::principal) : environment(searchingUser(role)) {
        putStudent(QStringLiteral("rahul"), QStringLiteral("Rahul"), QStringLiteral("s1"),
                   {{"lastName", "Verma"}, {"classId", "c5"}, {"sectionId", "A"}});
        putStudent(QStringLiteral("ravi"), QStringLiteral("ravi"), QStringLiteral("s1"));
        putStudent(QStringLiteral("raj"), QStringLiteral("Raj"), QStringLiteral("s2"));
        // The stack follows the router held by the container, so go() and pop() in the tests
        // change the page it shows.
        stack = std::make_unique<RouterPageStack>(environment.container().read(appRouterProvider));
        stack->resize(1200, 800);
        // In Qt a child is visible only when its window is shown, so the isVisible() checks depend
        // on this call.
        stack->show();
        testing::drainEvents(); // the tenant context settles on the signed-in user
    }

    // The two fixed fields are set after those in `more` and win over equal keys there. A failed
    // ASSERT leaves this helper but not its caller, and needs the void return type.
    void putStudent(const QString& id, const QString& firstName, const QString& schoolId, DocumentMap more = {}) {
        more.set(QStringLiteral("firstName"), firstName);
        more.set(QStringLiteral("schoolId"), schoolId);
        const auto documents = environment.container().read(documentDatabaseProvider);
        ASSERT_TRUE(documents->collection(QStringLiteral("students")).doc(id).set(more));
    }

    // Null when the router ended on a page without the search screen, so callers assert on the
    // result before using it.
    GlobalSearchScreen* open() {
        environment.router().go(QStringLiteral("/dashboard/search"));
        testing::drainEvents();
        return screen();
    }
    // The lookup goes through all descendants of the current page, so the frame around the screen
    // does not matter.
    GlobalSearchScreen* screen() const { return stack->currentPage()->findChild<GlobalSearchScreen*>(); }
    QString location() { return environment.router().current().state.matchedLocation; }

    // The texts the page shows below its header, top to bottom.
    static QStringList shownTexts(const GlobalSearchScreen& page) {
        QStringList texts;
        // findChildren follows the object tree and takes hidden labels too. Those without text are
        // dropped, so a test can compare the whole list and notice a leftover heading or row.
        for (const QLabel* label : page.content()->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        return texts;
    }
    // Collected afresh at each call. A new answer may change the tiles, so a list taken before
    // events ran should not be reused after them.
    static std::vector<ListTile*> rows(const GlobalSearchScreen& page) {
        const QList<ListTile*> tiles = page.content()->findChildren<ListTile*>();
        return {tiles.begin(), tiles.end()};
    }
    static bool showsRows(const GlobalSearchScreen& page) { return !rows(page).empty(); }

    // The order of these members matters. The capture is in place before the environment is built
    // and outlasts it, and the stack, declared last, is destroyed first, while the container and
    // router it works with still exist.
    testing::ConsoleCapture console; // the gate traces every decision
    testing::RouteTableEnvironment environment;
    std::unique_ptr<RouterPageStack> stack;
};

// The box in the top bar is a way in and not the field itself: a click on it moves the router to
// the search page, whose own field then receives the typing. The rest of the test keeps that one
// page open while the query and the register change.
TEST_F(GlobalSearchPage, TheTopBarsSearchBoxOpensTheFieldThatKeystrokesSearchLive) {
    environment.router().go(QStringLiteral("/dashboard/students"));
    testing::drainEvents();
    auto* frame = qobject_cast<DashboardShell*>(stack->currentPage());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->topBar()->searchBox()->isVisible());
    QTest::mouseClick(frame->topBar()->searchBox(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/search"));
    GlobalSearchScreen* page = screen();
    ASSERT_NE(page, nullptr);
    // QTest delivers keys to the widget it is given, whether focused or not. Comparing the focus
    // first makes the typing below stand for a user who types right after the click.
    QWidget* focused = stack->focusWidget();
    ASSERT_EQ(focused, page->searchField()->lineEdit()) << "the field has the focus when the page opens";

    QTest::keyClicks(focused, QStringLiteral("Ra"));
    // The query changes within the key press, but the answer needs the event loop. The busy
    // indicator is therefore looked for before any events are processed.
    EXPECT_EQ(page->query(), QStringLiteral("Ra"));
    EXPECT_NE(page->content()->findChild<QWidget*>(QStringLiteral("busyIndicator")), nullptr)
        << "the first answer is awaited";
    ASSERT_TRUE(processEventsUntil([&] { return showsRows(*page); }));
    // One row gives two labels: the name, and a path built from classId "c5" and sectionId "A".
    EXPECT_EQ(shownTexts(*page), (QStringList{GlobalSearchScreen::resultsHeading, QStringLiteral("Rahul Verma"),
                                              QStringLiteral("Admissions > Grade c5 - A")}))
        << "neither ravi (lower case) nor Raj of another school";

    // No key is pressed between this write and the second row, so the row can come only from the
    // search that is still open.
    putStudent(QStringLiteral("rani"), QStringLiteral("Rani"), QStringLiteral("s1"));
    ASSERT_TRUE(processEventsUntil([&] { return rows(*page).size() == 2; })) << "the list follows the register";
    // mid(3) skips the heading and Rahul's two labels. Rani has neither classId nor sectionId, so
    // her path keeps its fixed parts with nothing between them.
    EXPECT_EQ(shownTexts(*page).mid(3),
              (QStringList{QStringLiteral("Rani"), QStringLiteral("Admissions > Grade  - ")}));

    // The query is now "Rax", which no first name begins with. Comparing the whole list also
    // requires the heading and both rows to be gone.
    QTest::keyClicks(focused, QStringLiteral("x"));
    ASSERT_TRUE(
        processEventsUntil([&] { return shownTexts(*page) == QStringList{GlobalSearchScreen::noResultsText}; }));
}

TEST_F(GlobalSearchPage, ShowsTheHintsUntilAQueryAndAgainAfterClearing) {
    GlobalSearchScreen* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->searchField()->lineEdit()->placeholderText(), GlobalSearchScreen::searchHint);
    EXPECT_FALSE(page->clearButton()->isVisible());
    // Pairs the labels with the chips' texts, so that one comparison covers the whole hint page.
    // It reads the page at each call and serves both before the query and after clearing.
    const auto hints = [&] {
        QStringList chips;
        for (const QPushButton* chip : page->content()->findChildren<QPushButton*>())
            chips << chip->text();
        return std::pair(shownTexts(*page), chips);
    };
    const auto hintPage =
        std::pair(QStringList{GlobalSearchScreen::emptyQueryText}, GlobalSearchScreen::hintChipLabels());
    EXPECT_EQ(hints(), hintPage);
    // The comparison above takes the labels from hintChipLabels() on both sides and would hold for
    // any wording; this list pins the wording and its order.
    EXPECT_EQ(GlobalSearchScreen::hintChipLabels(),
              (QStringList{"Student ID", "Vehicle Number", "Book Title", "Teacher Name", "Complaint #", "Notices",
                           "Delivery Logs"}));

    // A single letter is enough to start a search: "R" finds Rahul.
    QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("R"));
    ASSERT_TRUE(processEventsUntil([&] { return showsRows(*page); }));
    ASSERT_TRUE(page->clearButton()->isVisible());
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    testing::drainEvents();
    // Clearing has to reach the field, the query and the button's visibility, and bring the hints
    // back, so each is checked on its own.
    EXPECT_EQ(page->searchField()->text(), QString());
    EXPECT_EQ(page->query(), QString());
    EXPECT_FALSE(page->clearButton()->isVisible());
    EXPECT_EQ(hints(), hintPage);
}

// Covers two ways of leaving the page that differ in the router's stack: the communications search
// is put on top of the page, while a student's page takes its place.
TEST_F(GlobalSearchPage, ARowOpensTheStudentAndCommSearchStacksTheCommunicationsSearch) {
    GlobalSearchScreen* page = open();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->communicationSearchButton(), Qt::LeftButton);
    testing::drainEvents();
    // Two entries mean that the search page still lies beneath, which is what lets pop() succeed
    // and return to it.
    ASSERT_EQ(environment.router().stack().size(), 2u);
    EXPECT_EQ(location(), GlobalSearchScreen::communicationSearchLocation);
    ASSERT_TRUE(environment.router().pop());
    testing::drainEvents();

    // Looked up again after the pop, because the earlier pointer need not be the screen now shown.
    page = screen();
    ASSERT_NE(page, nullptr);
    // "Rah" leaves Rahul as the one match, so the first row is his, and the location after the
    // click ends in his document id.
    QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("Rah"));
    ASSERT_TRUE(processEventsUntil([&] { return showsRows(*page); }));
    QTest::mouseClick(rows(*page)[0]->card(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(location(), QStringLiteral("/dashboard/students/rahul"));
    EXPECT_EQ(environment.router().stack().size(), 1u) << "the student's page replaces the search";
}

// One role and whether the button is expected for it. PrintTo makes a failure name the role
// instead of printing the raw bytes of the struct.
struct GlobalSearchCommCase {
    UserRole role;
    bool offered; // "Comm Search" shows

    friend void PrintTo(const GlobalSearchCommCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString();
    }
};

class GlobalSearchCommByRole : public ::testing::WithParamInterface<GlobalSearchCommCase>, public GlobalSearchPage {
protected:
    // GetParam() can be used this early because the framework sets the parameter before it
    // constructs the fixture. The base needs the role at once, as it signs the user in during its
    // own construction.
    GlobalSearchCommByRole() : GlobalSearchPage(GetParam().role) {}
};

// "Comm Search" shows only where the route gate lets the role into the communications' search, so that
// nobody is sent from the page to "/unauthorized".
TEST_P(GlobalSearchCommByRole, OffersTheCommunicationsSearchOnlyToThoseItAdmits) {
    GlobalSearchScreen* page = open();
    ASSERT_NE(page, nullptr);
    QPushButton* button = page->communicationSearchButton();
    // The getter gives null for a role that is not offered the button. The count by object name
    // below also finds hidden widgets, so a button that was merely hidden would fail the test.
    ASSERT_EQ(button != nullptr, GetParam().offered);
    EXPECT_EQ(page->findChildren<QPushButton*>(QStringLiteral("communicationSearchButton")).size(),
              GetParam().offered ? 1 : 0);
    if (!button) return;
    QTest::mouseClick(button, Qt::LeftButton);
    testing::drainEvents();
    // A role turned away by the gate would end at another location, so this ties the button's
    // presence to what the route allows.
    EXPECT_EQ(location(), GlobalSearchScreen::communicationSearchLocation);
}

// The cases concern the button and not the student search: teacher and receptionist are offered it
// although StudentSearchScope refuses them students. The role's name becomes part of the test's
// name, so it must be unique here and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Roles, GlobalSearchCommByRole,
                         ::testing::Values(GlobalSearchCommCase{UserRole::principal, true},
                                           GlobalSearchCommCase{UserRole::teacher, true},
                                           GlobalSearchCommCase{UserRole::receptionist, true},
                                           GlobalSearchCommCase{UserRole::accountant, false},
                                           GlobalSearchCommCase{UserRole::librarian, false},
                                           GlobalSearchCommCase{UserRole::transportManager, false},
                                           GlobalSearchCommCase{UserRole::inventoryManager, false},
                                           GlobalSearchCommCase{UserRole::hrManager, false}),
                         [](const auto& info) { return userRoleString(info.param.role).toStdString(); });

class GlobalSearchPageForAParent : public GlobalSearchPage {
protected:
    GlobalSearchPageForAParent() : GlobalSearchPage(UserRole::parent) {}
};

// A parent does reach the page; it is the search that refuses. The refusal appears as the page's
// one text, and typing on still changes the query.
TEST_F(GlobalSearchPageForAParent, RefusesTheSearchAndKeepsTheFieldUsable) {
    GlobalSearchScreen* page = open();
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("Ra"));
    const QStringList refused{QStringLiteral("Error: Permission denied: studentView")};
    ASSERT_TRUE(processEventsUntil([&] { return shownTexts(*page) == refused; }));
    EXPECT_FALSE(showsRows(*page));
    // The second key follows a refusal. The query grows from "Ra" to "Rah", and the page must come
    // to rest on the same refusal.
    QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("h"));
    EXPECT_EQ(page->query(), QStringLiteral("Rah"));
    ASSERT_TRUE(processEventsUntil([&] { return shownTexts(*page) == refused; }));
}

class GlobalSearchPageForTheOperator : public GlobalSearchPage {
protected:
    GlobalSearchPageForTheOperator() : GlobalSearchPage(UserRole::superAdmin) {}

    // Reads the current screen at each call, so it can be polled while the preview changes what is
    // shown.
    QStringList titles() {
        QStringList shown;
        for (const ListTile* row : rows(*screen()))
            shown << row->title();
        return shown;
    }
};

TEST_F(GlobalSearchPageForTheOperator, SearchesEverySchoolUntilPreviewingOne) {
    GlobalSearchScreen* page = open();
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(page->searchField()->lineEdit(), QStringLiteral("Ra"));
    // Students of both schools in one list by first name: "Rahul" stands before "Raj" because "h"
    // sorts before "j".
    const QStringList everySchool{QStringLiteral("Rahul Verma"), QStringLiteral("Raj")};
    ASSERT_TRUE(processEventsUntil([&] { return titles() == everySchool; }));

    // The query stays "Ra" and no key is pressed. With s2 in effect Rahul of s1 must drop out,
    // leaving Raj.
    environment.container()
        .notifier(tenantContextProvider)
        .openSchoolPreview(QStringLiteral("Beta School"), QStringLiteral("BETA"), QStringLiteral("s2"),
                           QStringLiteral("t2"));
    EXPECT_TRUE(processEventsUntil([&] { return titles() == QStringList{QStringLiteral("Raj")}; }))
        << "the open search follows the previewed school: " << titles().join(", ").toStdString();
}

} // namespace
} // namespace morvik
