/*
 * Walks the AI area once per role by clicking the real sidebar entries and hub tiles, and compares
 * what opens with a small table of expectations. Each run signs a user in, stores the school,
 * starts the program and opens the hub; then it follows the sidebar, and last the hub's tiles.
 * Every navigation may replace the widgets on screen, so the helpers and loops look up sidebar,
 * hub and page afresh instead of keeping pointers across a click. Events are drained after each
 * click, before the result is checked.
 */
#include "app/core/presentation/morvik_card.h"
#include "app/features/ai/presentation/screens/ai_dashboard_screen.h"
#include "app/features/ai/presentation/screens/ai_generator_screen.h"
#include "app/shell/dashboard/app_sidebar.h"
#include "app/shell/dashboard/nav_item_tile.h"
#include "app/shell/routes/route_placeholder_page.h"

#include "app/shell/routes/ruled_route_environment.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// Sidebar and access are separate expectations: the super admin may open AI Settings, yet its
// sidebar lists only the hub.
struct AiReachCase {
    UserRole role;
    bool sidebarEntry;     // "Enterprise AI" in the sidebar
    QStringList sidebarAi; // the sidebar's entries of the AI screens, each opening its screen
    bool administers;      // AI Settings opens
    bool readsFigures;     // Usage, Decision Support and AI Analytics open
};

// Kept in the sidebar's order, because the test compares the whole list and not just its members.
const QStringList aiReachSchoolEntries{"Enterprise AI",    "AI Settings",       "AI Usage",
                                       "Decision Support", "Content Generator", "AI Reports"};

// The super admin belongs to no school; the other roles get s1, the school the test stores.
AppUser aiReachUser(UserRole role) {
    std::optional<QString> school;
    if (role != UserRole::superAdmin) school = QStringLiteral("s1");
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role), .role = role, .schoolId = school};
}

// The screen class `page` shows, a placeholder's screen included.
bool aiReachShows(const QWidget& page, const QString& screenClass) {
    // findChildren returns descendants only, so the page itself is added by hand.
    std::vector<const QWidget*> widgets{&page};
    for (const QWidget* child : page.findChildren<QWidget*>())
        widgets.push_back(child);
    return std::any_of(widgets.begin(), widgets.end(), [&screenClass](const QWidget* widget) {
        // A placeholder is judged by the screen it stands for, since its own class says nothing
        // about which page was opened.
        if (const auto* placeholder = qobject_cast<const RoutePlaceholderPage*>(widget))
            return placeholder->details().screenClass == screenClass;
        // className() includes the namespace, so "AiChatScreen" is compared as
        // "morvik::AiChatScreen".
        return QString::fromLatin1(widget->metaObject()->className()) == QStringLiteral("morvik::") + screenClass;
    });
}

// The hub's tile of `label` after opening the hub afresh, or null where the hub does not offer it.
MorvikCard* aiHubTile(RuledRouteEnvironment& env, const QString& label) {
    env.go(QStringLiteral("/dashboard/ai"));
    auto* dashboard = env.screen<AiDashboardScreen>();
    if (!dashboard) return nullptr;
    // The tiles share one object name; the accessible name of a card's child tells them apart.
    for (MorvikCard* card : dashboard->findChildren<MorvikCard*>(QStringLiteral("aiDashboardTile")))
        if (card->child()->accessibleName() == label) return card;
    return nullptr;
}

// On a missing tile the assertion leaves only this helper and the test carries on, so callers
// check the resulting page themselves.
void tapAiTile(RuledRouteEnvironment& env, const QString& label) {
    MorvikCard* tile = aiHubTile(env, label);
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    drainEvents();
}

class AiDashboardReach : public ::testing::TestWithParam<AiReachCase> {};

// Through the real routes and their gate, under the application's access rules: every role opens the hub;
// its tiles show and lead on where the gate admits the role, and no tile shows that the gate would refuse.
TEST_P(AiDashboardReach, OpensTheHubAndItsTilesAsTheGateAdmits) {
    const AiReachCase& reach = GetParam();
    RuledRouteEnvironment env(aiReachUser(reach.role));
    // Stored before startProgram, so that the school's record exists when the program comes up
    // with its user.
    ASSERT_TRUE(env.service()
                    .collection(QStringLiteral("schools"))
                    .doc(QStringLiteral("s1"))
                    .set({{"schoolCode", "ONE"}, {"schoolName", "One School"}, {"active", true}}));
    env.startProgram();

    env.go(QStringLiteral("/dashboard/ai"));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/ai"));
    ASSERT_NE(env.screen<AiDashboardScreen>(), nullptr);

    auto* sidebar = env.screen<AppSidebar>();
    ASSERT_NE(sidebar, nullptr);
    NavItemTile* entry = nullptr;
    for (NavItemTile* each : sidebar->tiles())
        if (each->destination().route == QStringLiteral("/dashboard/ai")) entry = each;
    EXPECT_EQ(entry != nullptr, reach.sidebarEntry);
    if (entry) {
        EXPECT_EQ(entry->destination().label, QStringLiteral("Enterprise AI"));
        // Leaving the hub first gives the click something to prove; otherwise a dead entry would
        // pass by staying where it was.
        env.go(QStringLiteral("/dashboard/ai/prompts"));
        // The tile is searched for again because `entry` may not have survived the navigation.
        for (NavItemTile* each : env.screen<AppSidebar>()->tiles())
            if (each->destination().route == QStringLiteral("/dashboard/ai")) QTest::mouseClick(each, Qt::LeftButton);
        drainEvents();
        EXPECT_NE(env.screen<AiDashboardScreen>(), nullptr) << "the sidebar entry opens the hub";
    }

    // Collected by route prefix, so an unexpected AI entry fails the comparison too; parent and
    // student must list none.
    QStringList listedAi;
    for (NavItemTile* each : env.screen<AppSidebar>()->tiles())
        if (each->destination().route.startsWith(QStringLiteral("/dashboard/ai")))
            listedAi << each->destination().label;
    EXPECT_EQ(listedAi, reach.sidebarAi);
    for (const QString& label : reach.sidebarAi) {
        SCOPED_TRACE(label.toStdString());
        env.go(QStringLiteral("/dashboard/ai/prompts"));
        NavItemTile* listed = nullptr;
        for (NavItemTile* each : env.screen<AppSidebar>()->tiles())
            if (each->destination().label == label) listed = each;
        ASSERT_NE(listed, nullptr);
        // Copied before the click, since the navigation may replace the sidebar along with this
        // tile.
        const QString route = listed->destination().route;
        QTest::mouseClick(listed, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(env.location(), route) << "opened without a refusal";
    }

    // Five of the ten tiles are expected for every role, and the other five hang on the role's two
    // flags. For a teacher both flags are false, so five tiles must lead on and five must be
    // absent.
    const struct {
        const char* label;
        const char* path;
        const char* screen;
        bool admitted;
    } tiles[] = {
        {"Zerevo ZAZ", "/dashboard/ai/school-gpt", "SchoolGptScreen", true},
        {"Question Paper", "/dashboard/ai/generator", "AiGeneratorScreen", true},
        {"Prompts", "/dashboard/ai/prompts", "AiPromptsScreen", true},
        {"AI Chat", "/dashboard/ai/chat", "AiChatScreen", true},
        {"AI Search", "/dashboard/ai/search", "AiNlSearchScreen", true},
        {"AI Reports", "/dashboard/ai/reports", "AiReportsScreen", reach.readsFigures},
        {"AI Settings", "/dashboard/ai/settings", "AiSettingsScreen", reach.administers},
        {"Usage", "/dashboard/ai/usage", "AiUsageScreen", reach.readsFigures},
        {"Decision Support", "/dashboard/ai/decision-support", "AiDecisionSupportScreen", reach.readsFigures},
        {"AI Analytics", "/dashboard/ai/analytics", "AiAnalyticsScreen", reach.readsFigures},
    };
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.label);
        if (!tile.admitted) {
            EXPECT_EQ(aiHubTile(env, QString::fromUtf8(tile.label)), nullptr) << "the hub offers a refused page";
            continue;
        }
        tapAiTile(env, QString::fromUtf8(tile.label));
        ASSERT_NE(env.currentPage(), nullptr);
        // Location and screen are checked separately: the right address could still show the wrong
        // page.
        EXPECT_EQ(env.location(), QLatin1String(tile.path));
        EXPECT_TRUE(aiReachShows(*env.currentPage(), QString::fromLatin1(tile.screen)));
    }
    tapAiTile(env, QStringLiteral("Question Paper"));
    // The generator opens on different types, so its class alone is not enough: this tile must
    // hand over "Exam", and the screen must settle on question papers.
    const auto* generator = env.currentPage()->findChild<AiGeneratorScreen*>();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->initialType(), QStringLiteral("Exam"));
    EXPECT_EQ(generator->contentType(), AiContentType::questionPaper);
}

// One run per role, named by the role's text so that a failure names it. Parent and student have
// no sidebar entry, yet the hub is still opened for them by address and must offer its five
// unconditional tiles.
INSTANTIATE_TEST_SUITE_P(Roles, AiDashboardReach,
                         ::testing::Values(AiReachCase{UserRole::superAdmin, true, {"Enterprise AI"}, true, true},
                                           AiReachCase{UserRole::schoolAdmin, true, aiReachSchoolEntries, true, true},
                                           AiReachCase{UserRole::principal, true, aiReachSchoolEntries, true, true},
                                           AiReachCase{UserRole::teacher, true, {"Enterprise AI"}, false, false},
                                           AiReachCase{UserRole::accountant, true, {"Enterprise AI"}, false, false},
                                           AiReachCase{UserRole::parent, false, {}, false, false},
                                           AiReachCase{UserRole::student, false, {}, false, false}),
                         [](const auto& info) { return userRoleString(info.param.role).toStdString(); });

} // namespace
} // namespace morvik::testing
