/*
 * Checks how locations become pages: first the matching of a path against a route tree, then the
 * router that keeps a stack of matched pages. The fixture's gate looks each location up in a table
 * the tests edit, so a test can change the answer between two navigations and see whether the
 * router asks again. The cases cover going, pushing and popping, the limit on consecutive
 * redirects, refreshes after the gate changes its mind, and holds that postpone those refreshes.
 */
#include "app/core/router/app_router.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>

namespace morvik {
namespace {

// Names of the routes a path resolves to, outermost first, or "none".
QString chainOf(const std::vector<Route>& routes, const QString& path) {
    // The chain holds pointers to routes, so the tree has to stay alive while the names are read.
    const auto match = matchRoute(routes, path);
    if (!match) return QStringLiteral("none");
    QStringList names;
    for (const Route* route : match->chain)
        names << route->name;
    return names.join(QLatin1Char('>'));
}

// The frame has an empty pattern and adds no segment of its own, yet appears in the chain of its
// children. "new" stands before ":id" because the first match wins; in the other order
// "/dashboard/students/new" would resolve to the detail page with the id "new".
std::vector<Route> sampleTree() {
    return {
        Route{.pattern = QStringLiteral("/login"), .name = QStringLiteral("login")},
        Route{.pattern = QString(),
              .name = QStringLiteral("frame"),
              .children =
                  {
                      Route{.pattern = QStringLiteral("/dashboard/students"),
                            .name = QStringLiteral("students"),
                            .children = {Route{.pattern = QStringLiteral("new"), .name = QStringLiteral("new")},
                                         Route{.pattern = QStringLiteral(":id"),
                                               .name = QStringLiteral("detail"),
                                               .children = {Route{.pattern = QStringLiteral("edit"),
                                                                  .name = QStringLiteral("edit")}}}}},
                      Route{.pattern = QStringLiteral("/dashboard/student"), .name = QStringLiteral("portal")},
                      Route{.pattern = QStringLiteral("/dashboard/stud/x"), .name = QStringLiteral("deep")},
                  }},
    };
}

TEST(RouteTreeTest, FirstMatchingRouteWinsOnWholeSegments) {
    const auto routes = sampleTree();
    // The near misses matter most. "/dashboard/student" must not be taken for "students",
    // "/dashboard/stud" is only the beginning of a deeper route, and
    // "/dashboard/students/s1/other" fits ":id" but leaves a segment that no child takes, so the
    // whole path fails. "/Login" shows that case counts.
    const std::pair<const char*, const char*> cases[] = {
        {"/login", "login"},
        {"/dashboard/students", "frame>students"},
        {"/dashboard/students/new", "frame>students>new"},
        {"/dashboard/students/s1", "frame>students>detail"},
        {"/dashboard/students/s1/edit", "frame>students>detail>edit"},
        {"/dashboard/student", "frame>portal"},
        {"/dashboard/students/s1/other", "none"},
        {"/dashboard/stud", "none"},
        {"/Login", "none"},
        {"/dashboard", "none"},
    };
    for (const auto& [path, chain] : cases) {
        EXPECT_EQ(chainOf(routes, QString::fromLatin1(path)).toStdString(), chain) << path;
    }
}

TEST(RouteTreeTest, ParametersComeFromTheirSegments) {
    // The tree is a temporary that is gone after this statement, so only the parameters are read
    // below and not the chain of route pointers.
    const auto match = matchRoute(sampleTree(), QStringLiteral("/dashboard/students/s-42/edit"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->pathParameters.value(QStringLiteral("id")), QStringLiteral("s-42"));
}

class AppRouterTest : public ::testing::Test {
protected:
    // location -> where the gate sends it instead
    QHash<QString, QString> redirects;
    // Declared after the table because the gate reads it through this. Returning no value lets the
    // location stand.
    AppRouter router{sampleTree(),
                     [this](const RouteState& state) -> std::optional<QString> {
                         const auto it = redirects.constFind(state.matchedLocation);
                         if (it == redirects.constEnd()) return std::nullopt;
                         return *it;
                     },
                     QStringLiteral("/login")};

    std::string top() const { return router.current().state.matchedLocation.toStdString(); }
};

TEST_F(AppRouterTest, GoReplacesPushStacksAndPopReturns) {
    // The router starts with "/login" on its stack, so one push makes two entries.
    router.push(QStringLiteral("/dashboard/students/s1?tab=fees"), std::any(7));
    ASSERT_EQ(router.stack().size(), 2u);
    const RouteState& state = router.current().state;
    EXPECT_EQ(state.pathParameters.value(QStringLiteral("id")), QStringLiteral("s1"));
    EXPECT_EQ(state.queryParameter(QStringLiteral("tab")), QStringLiteral("fees"));
    // The cast needs exactly the type that was pushed; asking for another type would throw.
    EXPECT_EQ(std::any_cast<int>(state.extra), 7);

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(top(), "/login");
    // The last page cannot be popped, so the stack never becomes empty this way.
    EXPECT_FALSE(router.pop());

    router.push(QStringLiteral("/dashboard/student"));
    router.go(QStringLiteral("/dashboard/students"));
    EXPECT_EQ(router.stack().size(), 1u);
    EXPECT_EQ(top(), "/dashboard/students");
}

TEST_F(AppRouterTest, UnservedLocationGivesTheErrorPage) {
    router.go(QStringLiteral("/reports/unknown"));
    // An unserved location is still the current entry and keeps its path for the message; only its
    // match is missing.
    EXPECT_FALSE(router.current().match);
    EXPECT_EQ(noScreenMatchesText(router.current().state.matchedLocation),
              QStringLiteral("No screen matches \u201C/reports/unknown\u201D."));
}

TEST_F(AppRouterTest, FollowsAtMostFiveRedirectsInARow) {
    // The loop links /hop0 to /hop5 and the next insert links /hop5 to /login. From /hop1 that is
    // 1-2, 2-3, 3-4, 4-5 and 5-login, five redirects; starting at /hop0 adds a sixth.
    for (int i = 0; i < 5; ++i)
        redirects.insert(QStringLiteral("/hop%1").arg(i), QStringLiteral("/hop%1").arg(i + 1));
    redirects.insert(QStringLiteral("/hop5"), QStringLiteral("/login"));

    router.go(QStringLiteral("/hop1")); // five redirects: allowed
    EXPECT_EQ(top(), "/login");
    EXPECT_FALSE(router.current().redirectLimitHit);

    router.go(QStringLiteral("/hop0")); // six: the error page
    EXPECT_TRUE(router.current().redirectLimitHit);
    EXPECT_FALSE(router.current().match);
}

TEST_F(AppRouterTest, RedirectLoopEndsOnTheErrorPage) {
    redirects.insert(QStringLiteral("/a"), QStringLiteral("/b"));
    redirects.insert(QStringLiteral("/b"), QStringLiteral("/a"));
    router.go(QStringLiteral("/a"));
    EXPECT_TRUE(router.current().redirectLimitHit);

    redirects.remove(QStringLiteral("/b")); // the gate settles: the page follows on the next refresh
    // With only /a to /b left, the refresh ends on /b whether it starts again from /a or from /b.
    // Neither is in the sample tree, so the location is checked and not a match.
    router.refresh();
    EXPECT_FALSE(router.current().redirectLimitHit);
    EXPECT_EQ(top(), "/b");
}

TEST_F(AppRouterTest, RefreshAndPopRunTheGateAgain) {
    router.push(QStringLiteral("/dashboard/students"));
    router.push(QStringLiteral("/dashboard/student"));
    int changes = 0;
    QObject::connect(&router, &AppRouter::stackChanged, [&changes] { ++changes; });

    router.refresh(); // nothing changed for the gate: the pages stay
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(router.stack().size(), 3u);

    // The pop uncovers "/dashboard/students" above "/login". The gate now sends that page to
    // "/login", and the redirect leaves a single entry instead of stacking a second login page.
    redirects.insert(QStringLiteral("/dashboard/students"), QStringLiteral("/login"));
    EXPECT_TRUE(router.pop()); // the revealed page is no longer admitted
    EXPECT_EQ(router.stack().size(), 1u);
    EXPECT_EQ(top(), "/login");

    router.go(QStringLiteral("/dashboard/student"));
    redirects.insert(QStringLiteral("/dashboard/student"), QStringLiteral("/login"));
    router.refresh();
    EXPECT_EQ(top(), "/login");
    // One signal each for the pop with its redirect, the go and the redirecting refresh; the first
    // refresh sent none.
    EXPECT_EQ(changes, 3);
}

TEST_F(AppRouterTest, AHeldRefreshRunsOnceWhenTheLastHoldEnds) {
    router.go(QStringLiteral("/dashboard/student"));
    int changes = 0;
    QObject::connect(&router, &AppRouter::stackChanged, [&changes] { ++changes; });

    Subscription outer = router.holdRefreshes();
    Subscription inner = router.holdRefreshes();
    redirects.insert(QStringLiteral("/dashboard/student"), QStringLiteral("/login"));
    // Both requests fall inside the holds and are merged: the count below rises by one, not two.
    router.refresh();
    router.refresh();
    EXPECT_EQ(top(), "/dashboard/student") << "the page stays while held";

    inner.cancel();
    EXPECT_EQ(changes, 0) << "another hold is still on";
    outer.cancel();
    EXPECT_EQ(top(), "/login");
    EXPECT_EQ(changes, 1);

    Subscription unused = router.holdRefreshes(); // nothing asked for meanwhile: nothing runs
    unused.cancel();
    EXPECT_EQ(changes, 1);

    // This hold is still on when go() is called, so the page checked next shows that only
    // refreshes wait.
    Subscription held = router.holdRefreshes();
    router.go(QStringLiteral("/dashboard/students")); // the user's own navigation is not held
    EXPECT_EQ(top(), "/dashboard/students");
}

} // namespace
} // namespace morvik
