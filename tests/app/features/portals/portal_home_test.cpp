#include "app/features/portals/presentation/shared/portal_home.h"

#include "app/core/presentation/dashboard_card.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/features/portals/presentation/parent/parent_portal_dashboard_screen.h"
#include "app/features/portals/presentation/portals_routes.h"
#include "app/features/portals/presentation/student/student_portal_dashboard_screen.h"

#include "app/core/theme/theme_test_support.h"
#include "support/routed_screens.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <functional>
#include <vector>

namespace morvik {
namespace {

using testing::drainEvents;

struct PortalHomeTileRow {
    const char* title;
    const char* route;
};

// One portal's home: where it lies, its page builder, its texts and its tiles in order.
struct PortalHomeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    const char* location;
    // Called inside the router's provider override, since the builder needs the container the
    // screens run in.
    std::function<Route::PageBuilder(ProviderContainer&)> page;
    const char* heading;
    const char* hint;
    std::vector<PortalHomeTileRow> tiles;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const PortalHomeCase& home, std::ostream* out) {
    *out << home.name;
}

const std::vector<PortalHomeCase>& portalHomeCases() {
    static const std::vector<PortalHomeCase> cases{
        {"parent",
         "/dashboard/parent",
         parentPortalDashboardPage,
         "Welcome, Parent",
         "Select a module to manage operations.",
         {{"Children Profile", "/dashboard/parent/child"},
          {"Attendance", "/dashboard/parent/attendance"},
          {"Results", "/dashboard/parent/results"},
          {"Homework", "/dashboard/parent/homework"},
          {"Timetable", "/dashboard/parent/timetable"},
          {"Library", "/dashboard/parent/library"},
          {"Fees", "/dashboard/parent/fees"},
          {"Notifications", "/dashboard/parent/notifications"},
          {"Messages", "/dashboard/parent/messages"}}},
        {"student",
         "/dashboard/student",
         studentPortalDashboardPage,
         "Welcome, Student",
         "Select a module to view your information.",
         {{"Profile", "/dashboard/student/profile"},
          {"Attendance", "/dashboard/student/attendance"},
          {"Homework", "/dashboard/student/homework"},
          {"Timetable", "/dashboard/student/timetable"},
          {"Library", "/dashboard/student/library"},
          {"Results", "/dashboard/student/results"},
          {"Fees", "/dashboard/student/fees"},
          {"Notifications", "/dashboard/student/notifications"},
          {"Messages", "/dashboard/student/messages"}}},
        {"teacher",
         "/dashboard/teacher",
         teacherPortalDashboardPage,
         "Welcome, Teacher",
         "Select a module to manage operations.",
         {{"Profile", "/dashboard/teacher/profile"},
          {"Attendance", "/dashboard/teacher/attendance"},
          {"Leave", "/dashboard/teacher/leave"},
          {"Homework", "/dashboard/teacher/homework"},
          {"Assignments", "/dashboard/teacher/assignments"},
          {"Results", "/dashboard/teacher/results"},
          {"Timetable", "/dashboard/teacher/timetable"},
          {"Library", "/dashboard/teacher/library"},
          {"Salary", "/dashboard/teacher/salary"},
          {"Notifications", "/dashboard/teacher/notifications"},
          {"Messages", "/dashboard/teacher/messages"}}},
        {"staff",
         "/dashboard/staff",
         staffPortalDashboardPage,
         "Welcome, Staff Member",
         "Select a module to manage operations.",
         {{"Admissions", "/dashboard/staff/admissions"},
          {"Finance", "/dashboard/staff/finance"},
          {"Library", "/dashboard/staff/library"},
          {"Attendance", "/dashboard/staff/attendance"},
          {"Salary", "/dashboard/staff/salary"},
          {"Notifications", "/dashboard/staff/notifications"},
          {"Messages", "/dashboard/staff/messages"}}},
    };
    return cases;
}

// One portal's home at its location, with every page below it a label of its location.
class PortalHomeScreens : public testing::RoutedScreens {
public:
    explicit PortalHomeScreens(const PortalHomeCase& home) : RoutedScreens(std::nullopt) {
        // Holds `home` by reference, so the case must outlive the screens. The tests pass
        // GetParam(), which lives as long as the running test.
        start({appRouterProvider.overrideWith([&home](Ref& ref) {
            const QString location = QString::fromLatin1(home.location);
            return std::make_shared<AppRouter>(
                std::vector<Route>{
                    Route{.pattern = location,
                          .page = home.page(ref.container()),
                          .children = {{.pattern = QStringLiteral(":page"), .page = testing::locationLabelPage}}}},
                AppRouter::Redirect{}, location);
        })});
        showWindow();
        drainEvents();
    }

    PortalHome* home() { return page<PortalHome>(); }
    // The cast gives null for a tile of another class, and the null is kept so that positions
    // still match the table. Callers that walk the list check for it first.
    std::vector<DashboardCard*> tiles() {
        std::vector<DashboardCard*> cards;
        for (QWidget* tile : home()->grid()->tiles())
            cards.push_back(qobject_cast<DashboardCard*>(tile));
        return cards;
    }
};

class PortalHomeTest : public ::testing::TestWithParam<PortalHomeCase> {
protected:
    // A member rather than a local, so animations are off before the test body builds its screens
    // and stay off until those are gone.
    testing::ScopedAnimations animationsOff_{false};
};

TEST_P(PortalHomeTest, ShowsItsHeadingHintAndTilesInOrder) {
    const PortalHomeCase& home = GetParam();
    PortalHomeScreens env(home);
    ASSERT_NE(env.home(), nullptr);
    EXPECT_EQ(env.home()->heading()->text(), QString::fromLatin1(home.heading));
    EXPECT_EQ(env.home()->hint()->text(), QString::fromLatin1(home.hint));
    const std::vector<DashboardCard*> tiles = env.tiles();
    // Fatal on a mismatch, because the loop below indexes the table's rows by the position of the
    // shown tile.
    ASSERT_EQ(tiles.size(), home.tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ASSERT_NE(tiles[i], nullptr);
        EXPECT_EQ(tiles[i]->options().title, QString::fromLatin1(home.tiles[i].title)) << i;
        EXPECT_EQ(tiles[i]->height(), PortalHome::tileHeight) << i;
    }
}

// Under a style sheet (the program's theme has one), a font set on a label inside a scroll area is lost
// when the page is placed in its window.
TEST_P(PortalHomeTest, TheHeadingKeepsItsLargeBoldTypeUnderAStyleSheet) {
    // The style sheet belongs to the whole application, so the old one is kept and put back for
    // the tests that follow. The inner block destroys the window before that happens.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QPushButton { padding: 4px; }"));
    {
        PortalHomeScreens env(GetParam());
        EXPECT_EQ(env.home()->heading()->font().pixelSize(), 32);
        EXPECT_TRUE(env.home()->heading()->font().bold());
    }
    qApp->setStyleSheet(previous);
}

TEST_P(PortalHomeTest, ColumnsFollowTheGridsWidth) {
    PortalHomeScreens env(GetParam());
    ResponsiveTileGrid* grid = env.home()->grid();
    const struct {
        int width;
        // The pairs sit on both sides of each change: 599 still gives two columns and 600 three,
        // 899 still three and 900 four.
        int columns;
    } widths[] = {{599, 2}, {600, 3}, {899, 3}, {900, 4}};
    for (const auto& w : widths) {
        // The height is asked for the same width, so the grid is resized to the shape its own
        // layout wants.
        grid->resize(w.width, grid->heightForWidth(w.width));
        EXPECT_EQ(grid->columnCount(), w.columns) << w.width;
        // The first row's tiles side by side, 16 apart, each (width - gaps) / columns wide.
        const auto& tiles = grid->tiles();
        // With gaps of 16, a width of 600 in three columns gives (600 - 32) / 3 = 189, and 900 in
        // four gives (900 - 48) / 4 = 213. The division drops the remainder, hence the tolerance
        // of one pixel below.
        const int expectedWidth = (w.width - (w.columns - 1) * PortalHome::spacing) / w.columns;
        EXPECT_NEAR(tiles[0]->width(), expectedWidth, 1) << w.width;
        // QRect::right() is the last pixel inside the tile, x + width - 1, so one more is taken
        // off to get the gap itself.
        EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, PortalHome::spacing) << w.width;
        // The first tile of the second row lies 140 + 16 below the first.
        EXPECT_EQ(tiles[static_cast<std::size_t>(w.columns)]->y(), PortalHome::tileHeight + PortalHome::spacing)
            << w.width;
    }
}

TEST_P(PortalHomeTest, TheGridIsGivenThePageWidthInsideItsMargin) {
    PortalHomeScreens env(GetParam());
    env.window->resize(1000, 700);
    drainEvents();
    // No scroll bar at this height: the grid has the page's width less the two margins.
    EXPECT_EQ(env.home()->grid()->width(), env.home()->width() - 2 * PortalHome::margin);
    // Holds as long as the width left inside the margins is at least 900, the point where the
    // fourth column begins.
    EXPECT_EQ(env.home()->grid()->columnCount(), 4);
}

TEST_P(PortalHomeTest, EachTileGoesToItsRoute) {
    const PortalHomeCase& home = GetParam();
    for (std::size_t i = 0; i < home.tiles.size(); ++i) {
        // A new window for each tile, since a click leaves the home page and its tiles behind.
        PortalHomeScreens env(home);
        DashboardCard* tile = env.tiles().at(i);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        drainEvents();
        EXPECT_EQ(env.location(), QString::fromLatin1(home.tiles[i].route)) << home.tiles[i].title;
        // Gone to, not pushed: there is nothing to go back to.
        EXPECT_FALSE(env.router().canPop()) << home.tiles[i].title;
    }
}

// Four homes times five checks make twenty tests, each ending in the portal's name, such as
// "parent".
INSTANTIATE_TEST_SUITE_P(Homes, PortalHomeTest, ::testing::ValuesIn(portalHomeCases()),
                         [](const ::testing::TestParamInfo<PortalHomeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace morvik
