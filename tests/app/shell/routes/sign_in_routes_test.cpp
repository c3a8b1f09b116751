/*
 * Checks the table that signInRoutes builds from the fixture's container: four pages in a fixed
 * order, each at a path made of a slash and its name, none inside the dashboard frame. The single
 * test first inspects the table and matches each path against it, then builds the four pages
 * through one helper, and last reads the console lines those builds left. The capture must exist
 * before the pages are built, or the traced lines would be missed.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/auth/presentation/login_screen.h"
#include "app/features/auth/presentation/splash_screen.h"
#include "app/features/auth/presentation/unauthorized_screen.h"
#include "app/features/tenant_console/presentation/force_password_change_screen.h"
#include "app/features/auth/presentation/sign_in_fixture.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvik {
namespace {

using SignInRoutesTest = testing::SignInFixture;

// A null page gives false as well, since dynamic_cast of a null pointer is null. The widget is
// owned here and deleted on return.
template <class Screen> bool builds(const Route& route) {
    RouteState state;
    state.matchedLocation = route.pattern;
    const std::unique_ptr<QWidget> page(route.page(state));
    return dynamic_cast<Screen*>(page.get()) != nullptr;
}

TEST_F(SignInRoutesTest, ServesTheFourPagesOutsideTheFrameByName) {
    testing::ConsoleCapture console;
    const std::vector<Route> routes = signInRoutes(*container);
    ASSERT_EQ(routes.size(), 4u);
    const QStringList names{QStringLiteral("splash"), QStringLiteral("login"), QStringLiteral("force-password-change"),
                            QStringLiteral("unauthorized")};
    for (std::size_t i = 0; i < routes.size(); ++i) {
        EXPECT_EQ(routes[i].pattern, QLatin1Char('/') + names[static_cast<qsizetype>(i)]);
        EXPECT_EQ(routes[i].name, names[static_cast<qsizetype>(i)]);
        EXPECT_FALSE(routes[i].frame) << "outside the dashboard frame";
        const std::optional<RouteMatch> match = matchRoute(routes, routes[i].pattern);
        ASSERT_TRUE(match.has_value());
        // Compared by address: the match points into this vector, which must stay alive and
        // unchanged while it is used.
        EXPECT_EQ(match->chain.back(), &routes[i]);
    }

    EXPECT_TRUE(builds<SplashScreen>(routes[0]));
    EXPECT_TRUE(builds<LoginScreen>(routes[1]));
    EXPECT_TRUE(builds<ForcePasswordChangeScreen>(routes[2]));
    EXPECT_TRUE(builds<UnauthorizedScreen>(routes[3]));
    // The builders of the splash and sign-in pages trace each build.
    EXPECT_TRUE(testing::linesInOrder(console.lines(), {QStringLiteral("] route /splash: building SplashScreen"),
                                                        QStringLiteral("] route /login: building LoginScreen")}));
    EXPECT_TRUE(console.matching(QStringLiteral("route /unauthorized")).isEmpty());
}

} // namespace
} // namespace morvik
