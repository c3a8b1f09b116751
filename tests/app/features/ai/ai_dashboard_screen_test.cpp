/*
 * Drives the AI hub in a window through a router whose destinations are label pages, and compares
 * what the hub shows and where its tiles lead with one table of sixteen tiles. The layout test
 * walks the table in order, the tap test visits its locations, and the role test strikes the
 * hidden labels out of it. A test makes a harness, sends it to the hub's location and then reads
 * the tiles from the current page. A new tile has to be entered in the table at its place on the
 * screen.
 */
#include "app/features/ai/presentation/screens/ai_dashboard_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/features/ai/presentation/ai_routes.h"

#include "support/routed_screens.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The section has to match a title on the screen word for word, and the label the accessible name
// of the card's child, because the tests find both by these texts.
struct AiDashboardTileCase {
    const char* section;
    const char* label;
    const char* location; // where a tap leads, query included
};

// The hub's tiles in their order on the screen.
const std::vector<AiDashboardTileCase> aiDashboardTileCases{
    {"Core AI", "Zerevo ZAZ", "/dashboard/ai/school-gpt"},
    {"Core AI", "AI Chat", "/dashboard/ai/chat"},
    {"Core AI", "AI Search", "/dashboard/ai/search"},
    {"Core AI", "Content Generator", "/dashboard/ai/generator"},
    {"Core AI", "AI Reports", "/dashboard/ai/reports"},
    {"Core AI", "AI Analytics", "/dashboard/ai/analytics"},
    {"Core AI", "Decision Support", "/dashboard/ai/decision-support"},
    {"Quick generators", "Homework", "/dashboard/ai/generator?type=Homework"},
    {"Quick generators", "Circular / Notice", "/dashboard/ai/generator?type=Circular"},
    {"Quick generators", "SMS / WhatsApp", "/dashboard/ai/generator?type=SMS"},
    {"Quick generators", "Lesson Plan", "/dashboard/ai/generator?type=Lesson"},
    {"Quick generators", "Question Paper", "/dashboard/ai/generator?type=Exam"},
    {"Quick generators", "Report Remarks", "/dashboard/ai/generator?type=Remarks"},
    {"Administration", "AI Settings", "/dashboard/ai/settings"},
    {"Administration", "Prompts", "/dashboard/ai/prompts"},
    {"Administration", "Usage", "/dashboard/ai/usage"},
};

// The hub with every destination a page that shows its whole location; "/dashboard/home" stands for
// where a session starts. The school's administrator is offered every tile.
class AiDashboardHarness : public RoutedScreens {
public:
    explicit AiDashboardHarness(UserRole role = UserRole::schoolAdmin)
        : RoutedScreens(AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = QStringLiteral("school-a")}) {
        // The override replaces the app's own router, so a tap ends on a label with the location
        // written on it and no real feature page is opened.
        start({appRouterProvider.overrideWith([](Ref& ref) {
            std::vector<Route> children;
            // The names are relative to the hub's pattern. Ten routes serve sixteen tiles, because
            // Content Generator and the six quick generators share "generator" and differ only in
            // the query.
            for (const char* child : {"school-gpt", "chat", "search", "generator", "reports", "analytics",
                                      "decision-support", "settings", "prompts", "usage"})
                children.push_back(locationLabelRoute(QString::fromLatin1(child)));
            std::vector<Route> routes{
                {.pattern = "/dashboard/ai", .page = aiDashboardPage(ref.container()), .children = children},
                locationLabelRoute("/dashboard/home")};
            return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                               QStringLiteral("/dashboard/home"));
        })});
        // The layout test reads sizes and positions, which Qt settles when the window is shown.
        showWindow();
    }

    // tiles() and tile() use this pointer unchecked, so the hub has to be the current page when
    // they are called.
    AiDashboardScreen* dashboard() { return page<AiDashboardScreen>(); }
    std::vector<MorvikCard*> tiles() {
        std::vector<MorvikCard*> found;
        // The search goes by object name through the whole widget tree, so a card without this
        // name is not counted. The result follows the order of the children, which the tests
        // compare with the table.
        for (MorvikCard* card : dashboard()->findChildren<MorvikCard*>(QStringLiteral("aiDashboardTile")))
            found.push_back(card);
        return found;
    }
    MorvikCard* tile(const QString& label) {
        for (MorvikCard* card : tiles())
            if (card->child()->accessibleName() == label) return card;
        // A label that no tile carries gives null, as it does for a tile hidden from the role.
        return nullptr;
    }
    // Gives an empty text while the current page is not a label, as on the hub itself, so a tap
    // that leads nowhere fails the comparison instead of crashing.
    QString shownLocation() {
        auto* label = qobject_cast<QLabel*>(window->currentPage());
        return label ? label->text() : QString();
    }
};

// A widget's own y() counts from its parent. Mapping to the screen gives titles and tiles in
// different containers one common scale; the screen has to be an ancestor of the widget.
int aiDashboardTop(const QWidget& widget, const QWidget& screen) {
    return widget.mapTo(&screen, QPoint(0, 0)).y();
}

// The sixteen tiles, 150 by 110, in their order and each below its own section's title and above the next.
TEST(AiDashboardScreen, ShowsTheTilesUnderTheirSections) {
    AiDashboardHarness env;
    env.go(QStringLiteral("/dashboard/ai"));
    ASSERT_NE(env.dashboard(), nullptr);
    AiDashboardScreen& screen = *env.dashboard();

    // Every label on the hub is taken for a section title, so a tile that drew its text with a
    // QLabel would break the comparison below.
    std::vector<QLabel*> headings;
    for (QLabel* label : screen.findChildren<QLabel*>())
        headings.push_back(label);
    // Sorted by height, because the test is about what stands above what and not about the order
    // in which the widgets were created.
    std::sort(headings.begin(), headings.end(), [&screen](const QLabel* a, const QLabel* b) {
        return aiDashboardTop(*a, screen) < aiDashboardTop(*b, screen);
    });
    QStringList headingTexts;
    for (const QLabel* heading : headings)
        headingTexts << heading->text();
    // Asserted, not just expected: the loop looks up sections in these texts and uses the result
    // as an index into the headings.
    ASSERT_EQ(headingTexts, (QStringList{"Core AI", "Quick generators", "Administration"}));

    const std::vector<MorvikCard*> tiles = env.tiles();
    ASSERT_EQ(tiles.size(), aiDashboardTileCases.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const AiDashboardTileCase& expected = aiDashboardTileCases[i];
        SCOPED_TRACE(expected.label);
        EXPECT_EQ(tiles[i]->child()->accessibleName(), QString::fromUtf8(expected.label));
        EXPECT_EQ(tiles[i]->size(), QSize(150, 110));
        // For "Quick generators" the index is 1, so the tile must lie below heading 1 and above
        // heading 2. "Administration" gives 2, and as there is no heading 3 its tiles have just
        // the upper bound.
        const auto section = static_cast<std::size_t>(headingTexts.indexOf(QString::fromLatin1(expected.section)));
        const int top = aiDashboardTop(*tiles[i], screen);
        EXPECT_GT(top, aiDashboardTop(*headings[section], screen));
        if (section + 1 < headings.size()) EXPECT_LT(top, aiDashboardTop(*headings[section + 1], screen));
    }
}

// No label holds "GPT"; the flagship alone keeps the highlighted outline.
TEST(AiDashboardScreen, HighlightsZerevoZazAlone) {
    AiDashboardHarness env;
    env.go(QStringLiteral("/dashboard/ai"));
    ASSERT_NE(env.dashboard(), nullptr);
    QStringList highlighted;
    for (const MorvikCard* card : env.tiles())
        if (card->isHighlighted()) highlighted << card->child()->accessibleName();
    // Comparing the whole list catches a second highlighted tile as well as a flagship without its
    // outline.
    EXPECT_EQ(highlighted, QStringList{"Zerevo ZAZ"});
}

// A tap replaces the hub with its destination, the generator's content type in "type".
TEST(AiDashboardScreen, EachTileReplacesTheLocationWithItsDestination) {
    AiDashboardHarness env;
    for (const AiDashboardTileCase& expected : aiDashboardTileCases) {
        SCOPED_TRACE(expected.label);
        // The tap of the previous pass left the hub, so it is opened again and the tile looked up
        // anew.
        env.go(QStringLiteral("/dashboard/ai"));
        MorvikCard* tile = env.tile(QString::fromUtf8(expected.label));
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        // The page change may still be queued after the click, so the events are worked off before
        // the location is read.
        drainEvents();
        EXPECT_EQ(env.shownLocation(), QString::fromLatin1(expected.location));
        // The label would read the same had the destination been pushed on top of the hub; the
        // stack's size tells the two apart.
        EXPECT_EQ(env.router().stack().size(), 1u) << "the destination replaces the hub";
    }
}

struct AiDashboardTilesCase {
    UserRole role;
    QStringList hidden; // the tiles whose pages the route gate refuses the role

    // GoogleTest finds this by argument lookup and names the role in a failure message instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const AiDashboardTilesCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString();
    }
};

class AiDashboardTilesByRole : public ::testing::TestWithParam<AiDashboardTilesCase> {};

// The hub offers a tile only where the route gate lets the role in, so that nobody is sent from it to
// "/unauthorized": the settings are for those who administer the assistant, the figures for those who
// read them; a section left without a tile shows no title.
TEST_P(AiDashboardTilesByRole, ShowOnlyThePagesTheRoleMayOpen) {
    const AiDashboardTilesCase& c = GetParam();
    AiDashboardHarness env(c.role);
    env.go(QStringLiteral("/dashboard/ai"));
    ASSERT_NE(env.dashboard(), nullptr);
    QStringList shown;
    for (const MorvikCard* card : env.tiles())
        shown << card->child()->accessibleName();
    // The expectation is the table without the hidden labels, its order kept, so the comparison
    // checks order as well as presence. For a teacher eleven tiles remain.
    QStringList expected;
    QStringList sections;
    for (const AiDashboardTileCase& tile : aiDashboardTileCases) {
        const QString label = QString::fromUtf8(tile.label);
        if (c.hidden.contains(label)) continue;
        expected << label;
        // A title is expected once a visible tile of its section turns up. "Administration" stays
        // for a teacher because Prompts is still there.
        if (!sections.contains(QString::fromLatin1(tile.section))) sections << QString::fromLatin1(tile.section);
    }
    EXPECT_EQ(shown, expected);
    QStringList headings;
    for (const QLabel* label : env.dashboard()->findChildren<QLabel*>())
        headings << label->text();
    EXPECT_EQ(headings, sections);
}

const QStringList aiDashboardFigureTiles{"AI Reports", "AI Analytics", "Decision Support", "Usage"};
// Built from the list above, which must stay defined first, since globals of one file are
// initialized from top to bottom.
const QStringList aiDashboardStaffHidden = aiDashboardFigureTiles + QStringList{"AI Settings"};

// Three roles see all sixteen tiles; the other eight share one list of five hidden labels.
INSTANTIATE_TEST_SUITE_P(Cases, AiDashboardTilesByRole,
                         ::testing::Values(AiDashboardTilesCase{UserRole::superAdmin, {}},
                                           AiDashboardTilesCase{UserRole::schoolAdmin, {}},
                                           AiDashboardTilesCase{UserRole::principal, {}},
                                           AiDashboardTilesCase{UserRole::teacher, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::classTeacher, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::accountant, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::librarian, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::receptionist, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::transportManager, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::inventoryManager, aiDashboardStaffHidden},
                                           AiDashboardTilesCase{UserRole::hrManager, aiDashboardStaffHidden}));

} // namespace
} // namespace morvik::testing
