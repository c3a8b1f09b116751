/*
 * Drives a gated router through its refresh listenable and checks where it lands. The tests store
 * a user or session on the listenable, or navigate directly, then read the matched location back
 * from the router. No navigation call follows a store, so a changed location shows that the store
 * alone ran the redirect again.
 */
#include "app/core/router/router_refresh_listenable.h"

#include "tests/support/console_capture.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

namespace morvik {
namespace {

class RouterRefreshTest : public ::testing::Test {
protected:
    testing::ConsoleCapture console;
    std::shared_ptr<RouterRefreshListenable> listenable = std::make_shared<RouterRefreshListenable>();
    std::shared_ptr<AppRouter> router = makeGatedRouter({}, listenable);

    std::string location() const { return router->current().state.matchedLocation.toStdString(); }
};

TEST_F(RouterRefreshTest, EveryChangeOfUserOrSessionRunsTheGateAgain) {
    EXPECT_EQ(location(), "/splash");

    listenable->storeAuth(AuthState::authenticated(AppUser{.uid = QStringLiteral("a1"), .role = UserRole::principal}));
    EXPECT_EQ(location(), "/dashboard/school-admin");

    TenantSession mustChange;
    mustChange.mustChangePassword = true;
    listenable->storeSession(mustChange);
    EXPECT_EQ(location(), "/force-password-change");

    // A default session carries no password flag, so the gate releases the principal back to the
    // role's dashboard.
    listenable->storeSession(TenantSession{});
    EXPECT_EQ(location(), "/dashboard/school-admin");

    listenable->storeAuth(AuthState::unauthenticated());
    EXPECT_EQ(location(), "/login");
}

TEST_F(RouterRefreshTest, TracesEachDecisionAsABootLine) {
    router->go(QStringLiteral("/dashboard/search"));
    const QStringList lines = console.matching(QStringLiteral("redirect: /dashboard/search (initial) -> /splash"));
    ASSERT_EQ(lines.size(), 1);
    // The fraction may have three digits or six, so both millisecond and microsecond stamps match.
    const QRegularExpression bootLine(QStringLiteral(R"(^\[BOOT \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] )"));
    EXPECT_TRUE(bootLine.match(lines.first()).hasMatch()) << lines.first().toStdString();
}

} // namespace
} // namespace morvik
