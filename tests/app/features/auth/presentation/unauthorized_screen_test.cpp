/*
 * Checks the page shown to a user who was refused: its heading and explanation, and where its
 * button leads. The router put in place has no routes and no redirect, so what the button asked
 * for can be read back as a plain location. The page and that final read use the same container,
 * and the sign-in state at the moment of the click decides the expected location.
 */
#include "app/features/auth/presentation/unauthorized_screen.h"
#include "support/event_loop.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/app_routes.h"
#include "sign_in_fixture.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

namespace morvik {
namespace {

// The router stands at "/unauthorized" and serves nothing: the test reads where the button sent it.
class UnauthorizedScreenTest : public testing::SignInFixture {
protected:
    UnauthorizedScreenTest()
        : SignInFixture({appRouterProvider.overrideWith([](Ref&) {
              return std::make_shared<AppRouter>(std::vector<Route>{}, AppRouter::Redirect{}, AppRoutes::unauthorized);
          })}) {}

    QString locationAfterGoingHome() {
        UnauthorizedScreen screen(*container);
        auto* home = screen.findChild<MorvikPrimaryButton*>(QStringLiteral("goBackHomeButton"));
        EXPECT_NE(home, nullptr);
        EXPECT_EQ(home->text(), QStringLiteral("Go Back Home"));
        home->click();
        return container->read(appRouterProvider)->current().state.matchedLocation;
    }
};

// The texts are gathered from the labels in any order, so other labels may be added without
// breaking this test.
TEST_F(UnauthorizedScreenTest, SaysWhyItRefused) {
    const UnauthorizedScreen screen(*container);
    QStringList texts;
    for (const QLabel* label : screen.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Access Denied")));
    EXPECT_TRUE(texts.contains(QStringLiteral("You do not have the required permissions to view this page. If you "
                                              "believe this is a mistake, please contact your administrator.")));
}

TEST_F(UnauthorizedScreenTest, GoBackHomeLeadsToTheSignInPageWhileSignedOut) {
    EXPECT_EQ(locationAfterGoingHome(), AppRoutes::login);
}

TEST_F(UnauthorizedScreenTest, GoBackHomeLeadsToTheHomeOfTheSignedInUser) {
    // The sign-in has to finish before the click. If it fails, the test stops here, since the page
    // would then lead to the sign-in location instead.
    ASSERT_EQ(morvik::testing::finishedResult(
                  auth().signIn(testing::teacherEmail, testing::teacherPassword, true, std::nullopt)),
              std::nullopt);
    EXPECT_EQ(locationAfterGoingHome(), QStringLiteral("/dashboard/teacher"));
}

} // namespace
} // namespace morvik
