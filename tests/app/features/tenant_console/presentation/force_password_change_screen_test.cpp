/*
 * Checks the page that holds a user until a temporary password is replaced, from the field rules
 * up to the whole sign-in. The field rules are tested on the controller alone. The screen tests
 * provision a school, sign in as its administrator, wait for the redirect to the page and then
 * drive a separately built screen over the same container. They compare three things after a save:
 * the password that signs in, the flag in the users document and the route. The last suite signs
 * in the first super administrator and the operator to show which of them is held.
 */
#include "app/features/tenant_console/presentation/force_password_change_screen.h"
#include "support/event_loop.h"
#include "support/held_thread_pool.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/shell/app_router_provider.h"
#include "app/core/router/app_routes.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/tenant_console/presentation/force_password_change_controller.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"

#include "app/features/tenant_console/tenant_cloud_fixture.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/scoped_environment_variable.h"

#include "cloud_core/cloud_admin_tool.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::waitForEventsUntil;

// One pair of typed fields with the error expected under each; nullopt means that field shows
// none.
struct PasswordFieldsCase {
    const char* name;
    QString password;
    QString confirmation;
    std::optional<QString> passwordError;
    std::optional<QString> confirmationError;

    // Makes a failing case print its readable name instead of the raw bytes of the struct.
    friend void PrintTo(const PasswordFieldsCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordFields : public ::testing::TestWithParam<PasswordFieldsCase> {};

TEST_P(PasswordFields, AreCheckedAsTyped) {
    const PasswordFieldsCase& c = GetParam();
    EXPECT_EQ(ForcePasswordChangeController::newPasswordError(c.password), c.passwordError);
    // The confirmation is judged only against the password, so two equal but short entries give an
    // error on the password alone.
    EXPECT_EQ(ForcePasswordChangeController::confirmationError(c.password, c.confirmation), c.confirmationError);
}

// Shared by the table below and the screen test, so both expect the same wording.
const QString tooShort = QStringLiteral("Minimum 8 characters");
const QString mismatch = QStringLiteral("Passwords do not match");

// The limit counts characters, not UTF-16 units: seven emoji take fourteen units in a QString and
// are still too short. Blanks count and are kept, so " 1234567" reaches eight, while "12345678 "
// does not match "12345678". Tests are named by index because the case names contain blanks, which
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordFields,
    ::testing::Values(
        PasswordFieldsCase{"seven characters", "1234567", "1234567", tooShort, std::nullopt},
        PasswordFieldsCase{"eight characters", "12345678", "12345678", std::nullopt, std::nullopt},
        PasswordFieldsCase{"empty", "", "", tooShort, std::nullopt},
        PasswordFieldsCase{"seven characters outside the basic plane", "😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀", tooShort, std::nullopt},
        PasswordFieldsCase{"confirmation with a trailing blank", "12345678", "12345678 ", std::nullopt, mismatch},
        PasswordFieldsCase{"blanks count as typed", " 1234567", " 1234567", std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<PasswordFieldsCase>& info) { return std::to_string(info.index); });

// The shell's providers with blank pages on the routes a sign-in may end on.
std::vector<ProviderOverride> forcedChangeRouteOverrides() {
    // Each route gets an empty widget, so a test can check where the user lands without the data
    // the real pages would need.
    const auto page = [](const QString& path) {
        return Route{.pattern = path, .page = [](const RouteState&) -> QWidget* { return new QWidget; }};
    };
    auto routes = std::make_shared<const std::vector<Route>>(std::vector<Route>{
        page(AppRoutes::splash), page(AppRoutes::login), page(AppRoutes::forcePasswordChange),
        page(QStringLiteral("/dashboard/super-admin")), page(QStringLiteral("/dashboard/school-admin")),
        page(QStringLiteral("/dashboard/settings"))});
    // The route tree is added to the shell's own overrides, so the rest of the program is wired as
    // the shell wires it.
    std::vector<ProviderOverride> overrides = shellProviderOverrides();
    overrides.push_back(appRouteTreeProvider.overrideWithValue(routes));
    return overrides;
}

// A school administrator fresh from provisioning signs in and is held on the page until the change.
class ForcePasswordChangeScreenTest : public ::testing::Test, protected testing::TenantCloudFixture {
protected:
    void SetUp() override {
        // The order matters: the school is provisioned first, then that session is signed out, and
        // only then does the program start and the new administrator sign in.
        ASSERT_TRUE(initialized);
        auto provisioned =
            morvik::testing::finishedResult(TenantLifecycleService(dependencies()).provisionSchool(request()));
        ASSERT_TRUE(provisioned) << provisioned.failure().message.toStdString();
        school = *provisioned;
        // The uid is read from the bootstrap document, which is stored under the tenant id; the
        // tests need it to find the users document.
        adminUid = text(stored("saas_tenant_bootstrap", school.tenantId), "adminUid");
        (void)defaultInstance().signOut();

        // The router is read once before the sign-in so that it already exists when the session
        // changes and can redirect.
        container_ = startProgram(forcedChangeRouteOverrides());
        (void)container_->read(appRouterProvider);
        // A nullopt answer means the sign-in reported no error.
        ASSERT_EQ(morvik::testing::finishedResult(
                      container_->notifier(authProvider)
                          .signIn(school.adminEmail, school.adminTempPassword, false, std::nullopt)),
                  std::nullopt);
        // The redirect may follow the sign-in by some turns of the event loop, so the route is
        // awaited and not read at once.
        ASSERT_TRUE(waitForEventsUntil([&] { return location() == AppRoutes::forcePasswordChange; }));
        // The route itself shows a blank page here, so the real screen is built by hand over the
        // same container.
        screen = std::make_unique<ForcePasswordChangeScreen>(*container_);
    }

    static TenantProvisionRequest request() {
        TenantProvisionRequest request;
        request.schoolName = QStringLiteral("Riverside School");
        request.schoolCode = QStringLiteral("RIVER");
        return request;
    }

    QString location() const { return container_->read(appRouterProvider)->current().state.matchedLocation; }
    static QString text(const DocumentSnapshot& snapshot, const QString& field) { return snapshot.get(field).toText(); }

    // Types both fields as a person would and presses the button.
    void submit(const QString& password, const QString& confirmation) {
        // Key clicks add to what the fields already hold; a test that saves a second time calls
        // pressSave and leaves the text alone.
        screen->show();
        QTest::keyClicks(screen->newPasswordField()->lineEdit(), password);
        QTest::keyClicks(screen->confirmPasswordField()->lineEdit(), confirmation);
        pressSave();
    }
    // Presses the button and lets the event loop run until the save has answered.
    void pressSave() {
        // The pool held while the button is pressed: a hash cannot have answered when the press returns.
        testing::HeldThreadPool pool;
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // Sampled while the pool is still held, so a true value proves the screen was waiting on
        // work outside the event loop.
        busyAfterPress = screen->isBusy();
        // The pool must be let go before the wait below, or a hash queued on it could not finish
        // and the screen would stay busy.
        pool.release();
        // With invalid fields the screen is not busy in the first place and the wait ends at once.
        ASSERT_TRUE(waitForEventsUntil([&] { return !screen->isBusy(); }));
    }
    QString snackBarText() const {
        const SnackBar* bar = SnackBar::of(*screen);
        return bar ? bar->message() : QString();
    }

    morvik::testing::ConsoleCapture console;
    std::unique_ptr<ProviderContainer> container_;
    TenantProvisionResult school;
    QString adminUid;
    // Declared after container_ so that it is destroyed first, since the screen is built on a
    // reference to the container.
    std::unique_ptr<ForcePasswordChangeScreen> screen;
    // Overwritten by each press, so it tells only about the latest one.
    bool busyAfterPress = false;
};

TEST(ForcePasswordChangePage, BuildsTheScreen) {
    // A plain container without overrides is enough, because the page is only built and not used;
    // the unique_ptr owns the widget the builder returns.
    ProviderContainer container;
    const std::unique_ptr<QWidget> page(forcePasswordChangePage(container)(RouteState{}));
    EXPECT_NE(qobject_cast<ForcePasswordChangeScreen*>(page.get()), nullptr);
}

TEST_F(ForcePasswordChangeScreenTest, InvalidFieldsShowTheirMessagesAndChangeNothing) {
    // Seven characters are one short and the confirmation differs, so both messages have to appear
    // from a single press.
    submit(QStringLiteral("1234567"), QStringLiteral("7654321"));
    EXPECT_EQ(screen->newPasswordField()->errorText(), tooShort);
    EXPECT_EQ(screen->confirmPasswordField()->errorText(), mismatch);
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(location(), AppRoutes::forcePasswordChange);
    // The temporary password must still sign in and the flag must still be set, which shows that
    // nothing was written.
    EXPECT_TRUE(signsIn(school.adminEmail, school.adminTempPassword));
    EXPECT_TRUE(stored("users", adminUid).get("mustChangePassword").toBool());
}

TEST_F(ForcePasswordChangeScreenTest, ASavedChangeClearsTheFlagGoesHomeAndWorksAtTheNextSignIn) {
    // The leading blank is deliberate: the checks at the end sign in with it and are refused
    // without it, so trimming anywhere on the way would fail the test.
    const QString chosen = QStringLiteral(" river-banks-2026");
    submit(chosen, chosen);
    EXPECT_TRUE(busyAfterPress) << "the new password is hashed off the event loop while the page waits";

    EXPECT_EQ(snackBarText(), QString());
    const DocumentSnapshot user = stored("users", adminUid);
    EXPECT_FALSE(user.get("mustChangePassword").toBool());
    EXPECT_TRUE(user.get("passwordChangedAt").isTimestamp());
    // The flag has to be gone from the live tenant context as well as from the document, as the
    // redirects work on the running session.
    EXPECT_FALSE(container_->read(tenantContextProvider).mustChangePassword);
    // The expected home comes from the signed-in user's role, so the test does not repeat a
    // dashboard path.
    const QString home = AppRoutes::homeForRole(*container_->read(authProvider).user());
    EXPECT_EQ(location(), home);
    // The redirects no longer send the user back.
    container_->read(appRouterProvider)->refresh();
    EXPECT_EQ(location(), home);
    EXPECT_FALSE(screen->isBusy());

    EXPECT_TRUE(signsIn(school.adminEmail, chosen)) << "the password is kept as typed, blank and all";
    EXPECT_FALSE(signsIn(school.adminEmail, chosen.trimmed()));
    EXPECT_FALSE(signsIn(school.adminEmail, school.adminTempPassword));
}

TEST_F(ForcePasswordChangeScreenTest, AFailedRecordKeepsThePageAndSavingAgainFinishesTheChange) {
    const QString chosen = QStringLiteral("river-banks-2026");
    // Set after the sign-in has finished, so the single failure falls on the save. The checks
    // below show that it hits the users record and not the change of password.
    backend->failNextOperations(1, errorCodes::unavailable);
    submit(chosen, chosen);
    EXPECT_EQ(snackBarText(), "Password update failed: unavailable: Injected failure");
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(location(), AppRoutes::forcePasswordChange);
    // The password changed; the users document still asks for the change.
    EXPECT_TRUE(signsIn(school.adminEmail, chosen));
    EXPECT_TRUE(stored("users", adminUid).get("mustChangePassword").toBool());

    // The fields still hold the chosen password, so this saves the same one again; only one
    // failure was injected and the record now goes through.
    pressSave();
    EXPECT_FALSE(stored("users", adminUid).get("mustChangePassword").toBool());
    EXPECT_NE(location(), AppRoutes::forcePasswordChange);
}

TEST_F(ForcePasswordChangeScreenTest, WithoutASignedInUserNothingChanges) {
    (void)defaultInstance().signOut();
    // The session ended after the screen was built, so valid fields get as far as the save, which
    // then has no user to act for.
    submit(QStringLiteral("river-banks-2026"), QStringLiteral("river-banks-2026"));
    EXPECT_EQ(snackBarText(), "Password update failed: Exception: Not signed in");
    EXPECT_FALSE(screen->isBusy());
    // The button has to come back after a failure, or the user could not try again.
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_TRUE(stored("users", adminUid).get("mustChangePassword").toBool());
}

// One account to sign in with and the route it should end on.
struct FirstSignInCase {
    const char* name;
    bool initialAdministrator; // else the operator, whose password was chosen
    const char* lands;

    friend void PrintTo(const FirstSignInCase& c, std::ostream* out) { *out << c.name; }
};

// Each case runs on its own cloud fixture, so an administrator made in one does not exist in the
// next.
class FirstSuperAdministratorSignIn : public ::testing::TestWithParam<FirstSignInCase>,
                                      protected testing::TenantCloudFixture {};

// The first super administrator, made as the start-up makes it with a generated password, is held on
// the page like a provisioned school administrator; the operator whose password was chosen is not.
TEST_P(FirstSuperAdministratorSignIn, LandsOnTheChangeOnlyWithTheGeneratedPassword) {
    const FirstSignInCase& c = GetParam();
    ASSERT_TRUE(initialized);
    // The email for the new administrator is passed through the environment and has to be set
    // before the tool runs.
    testing::ScopedEnvironmentVariable adminEmail(CloudAdminTool::adminEmailVariable.toLatin1().constData(),
                                                  QStringLiteral("first@platform.in"));
    // The tool hands the account to this callback, which creates it in the fixture's service; on
    // success the result holds the email used to sign in below.
    const auto made =
        CloudAdminTool::createInitialAdministrator(folder.path(), [this](const AdministeredAccount& account) {
            return service->createAccountWithProfile(account);
        });
    ASSERT_TRUE(made) << made.error().message().toStdString();
    // The generated password is available only from the file the tool leaves in the folder.
    // Trimming drops a line end that would otherwise be typed as part of the password.
    QFile passwordFile(CloudAdminTool::initialPasswordFile(folder.path()));
    ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
    const QString generated = QString::fromUtf8(passwordFile.readAll()).trimmed();
    (void)defaultInstance().signOut();

    testing::ConsoleCapture console;
    auto container = startProgram(forcedChangeRouteOverrides());
    (void)container->read(appRouterProvider);
    const QString email = c.initialAdministrator ? *made : operatorEmail;
    const QString password = c.initialAdministrator ? generated : operatorPassword;
    ASSERT_EQ(
        morvik::testing::finishedResult(container->notifier(authProvider).signIn(email, password, false, std::nullopt)),
        std::nullopt);
    const QString expected = QString::fromLatin1(c.lands);
    // On a timeout the message prints the route that was reached, which tells a missing redirect
    // from a wrong one.
    EXPECT_TRUE(waitForEventsUntil([&] {
        return container->read(appRouterProvider)->current().state.matchedLocation == expected;
    })) << container->read(appRouterProvider)->current().state.matchedLocation.toStdString();
    // The flag must agree with the route: set for the generated password, clear for the chosen
    // one.
    EXPECT_EQ(container->read(tenantContextProvider).mustChangePassword, c.initialAdministrator);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstSuperAdministratorSignIn,
                         ::testing::Values(FirstSignInCase{"GeneratedPassword", true, "/force-password-change"},
                                           FirstSignInCase{"ChosenPassword", false, "/dashboard/super-admin"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
