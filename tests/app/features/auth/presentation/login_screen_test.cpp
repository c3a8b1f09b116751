/*
 * Drives a real LoginScreen with typed text, clicks and key presses, over the scripted sign-in
 * service and in-memory database of SignInFixture. Input goes through the fields and buttons; the
 * outcome is read from the widgets, the providers in the container, the backend's counters and the
 * remembered session. The expectations follow a click directly, with no event loop run in between.
 * What must hold while a request is under way is checked from the repository's duringRequest hook,
 * which runs inside the click. Parameterised suites cover validation, sign-in answers and password
 * resets; single tests cover layout, focus and screens that are hidden or replaced.
 */
#include "app/features/auth/presentation/login_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/theme_test_support.h"
#include "app/features/auth/presentation/login_branding_panel.h"
#include "app/features/auth/presentation/login_form.h"
#include "app/features/auth/presentation/login_form_notifier.h"
#include "app/features/auth/presentation/login_mobile_header.h"
#include "sign_in_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <ostream>

namespace morvik {
namespace {

using testing::SignInFixture;
using testing::teacherEmail;
using testing::teacherPassword;

const QString invalidCredentials = QStringLiteral("Invalid email or password. Please try again.");

// The sign-in screen shown in a window wider than it, so that its own width can be set directly.
class LoginScreenTest : public SignInFixture {
protected:
    // The window is shown before the screen is opened, because a child widget counts as visible
    // only when its ancestors are, and the layout test relies on isVisible().
    LoginScreenTest() {
        window.resize(1400, 900);
        window.show();
        open();
    }

    // Can be called again to imitate a new visit. Callers reset screen first: the assignment
    // builds the new screen before it deletes the old one, so without the reset two screens would
    // share the window and the container for a moment.
    void open() {
        screen = std::make_unique<LoginScreen>(*container, &window);
        screen->setGeometry(0, 0, 1280, 800);
        screen->show();
    }

    // Looks a widget up by its object name in the current screen. A missing widget adds a test
    // failure that carries the name, and the result is then null.
    template <class W> W* child(const char* name) const {
        W* found = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // These accessors ask the current screen on every call instead of keeping references, so they
    // still reach the right fields after open() has replaced the screen.
    MorvikTextField& email() const { return *screen->form()->emailField(); }
    MorvikTextField& school() const { return *screen->form()->schoolField(); }
    MorvikTextField& password() const { return *screen->form()->passwordField(); }
    MorvikPrimaryButton& signInButton() const { return *child<MorvikPrimaryButton>("signInButton"); }

    // Leaving out the code empties the school field, so a repeated call does not carry over an
    // earlier code.
    void fillIn(const QString& mail, const QString& secret, const QString& code = QString()) {
        email().setText(mail);
        password().setText(secret);
        school().setText(code);
    }
    LoginFormState formState() const { return container->read(loginFormProvider); }
    SnackBar* snackBar() const { return SnackBar::of(*screen); }
    // Gives an empty text when no snack bar is there, so a comparison with an expected message
    // fails instead of dereferencing null.
    QString snackText() const { return snackBar() ? snackBar()->message() : QString(); }

    // Declared before the window and the screen, so it is in force when they are built and until
    // both are destroyed.
    testing::ScopedAnimations animations{false};
    QWidget window;
    // The window is the Qt parent and this pointer is the owner. Being declared after window, the
    // screen is destroyed first and takes itself off the window's list of children; in the other
    // order the window would delete it and this pointer would delete it again.
    std::unique_ptr<LoginScreen> screen;
};

// One form without a school code and the error expected under each field. An empty error text
// means that the field passes.
struct LoginScreenValidationCase {
    const char* name;
    QString email;
    QString password;
    QString emailError;
    QString passwordError;
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
    // failure messages instead of the raw bytes of the struct.
    friend void PrintTo(const LoginScreenValidationCase& c, std::ostream* out) { *out << c.name; }
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in a second Test base.
class LoginValidationTest : public LoginScreenTest, public ::testing::WithParamInterface<LoginScreenValidationCase> {};

TEST_P(LoginValidationTest, ShowsTheMessagesUnderTheFieldsAndSendsOnlyAValidForm) {
    const LoginScreenValidationCase& c = GetParam();
    fillIn(c.email, c.password);
    EXPECT_TRUE(email().errorText().isEmpty()) << "no check while typing";

    signInButton().click();

    EXPECT_EQ(email().errorText(), c.emailError);
    EXPECT_EQ(password().errorText(), c.passwordError);
    // A request is expected only when both errors are empty. The valid cases use the password "x",
    // which the account does not have, so the counter stands for requests sent and not for
    // successful sign-ins.
    const bool valid = c.emailError.isEmpty() && c.passwordError.isEmpty();
    EXPECT_EQ(backend->signIns(), valid ? 1 : 0);
}

const QString emailRequired = QStringLiteral("Email address is required.");
const QString emailInvalid = QStringLiteral("Please enter a valid email address.");
const QString passwordRequired = QStringLiteral("Password is required.");

INSTANTIATE_TEST_SUITE_P(
    Fields, LoginValidationTest,
    ::testing::Values(
        LoginScreenValidationCase{"empty form", QString(), QString(), emailRequired, passwordRequired},
        LoginScreenValidationCase{"blank e-mail", QStringLiteral("   "), QStringLiteral("x"), emailRequired, QString()},
        LoginScreenValidationCase{"no dot after the at-sign", QStringLiteral("asha@alpha"), QStringLiteral("x"),
                                  emailInvalid, QString()},
        LoginScreenValidationCase{"no at-sign", QStringLiteral("asha.alpha.school"), QStringLiteral("x"), emailInvalid,
                                  QString()},
        LoginScreenValidationCase{"nothing before the at-sign", QStringLiteral("@alpha.school"), QStringLiteral("x"),
                                  emailInvalid, QString()},
        LoginScreenValidationCase{"nothing after the dot", QStringLiteral("asha@alpha."), QStringLiteral("x"),
                                  emailInvalid, QString()},
        LoginScreenValidationCase{"surrounding blanks are trimmed", QStringLiteral("  asha@alpha.school "),
                                  QStringLiteral("x"), QString(), QString()},
        LoginScreenValidationCase{"only the beginning is checked", QStringLiteral("asha@alpha.school@x"),
                                  QStringLiteral("x"), QString(), QString()},
        LoginScreenValidationCase{"a password of blanks is content", QStringLiteral("asha@alpha.school"),
                                  QStringLiteral("   "), QString(), QString()}));

// One sign-in by the teacher. An absent shown means that the sign-in succeeds, and only then is
// rememberedSchoolCode compared.
struct AnswerCase {
    const char* name;
    QString password;
    QString schoolField;
    std::optional<QString> shown; // the error snack bar's text
    std::optional<QString> rememberedSchoolCode;
    friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }
};

class LoginAnswerTest : public LoginScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(LoginAnswerTest, ShowsTheSignInAnswerInTheErrorColour) {
    const AnswerCase& c = GetParam();
    fillIn(teacherEmail, c.password, c.schoolField);
    signInButton().click();

    EXPECT_EQ(auth().state().isAuthenticated(), !c.shown.has_value());
    if (c.shown) {
        // Fatal on purpose, since the lines below dereference the snack bar.
        ASSERT_NE(snackBar(), nullptr);
        EXPECT_EQ(snackText(), *c.shown);
        EXPECT_EQ(snackBar()->background(), LoginScreen::errorColor);
    } else {
        EXPECT_EQ(snackBar(), nullptr);
        ASSERT_TRUE(remembered().has_value());
        EXPECT_EQ(remembered()->schoolCode, c.rememberedSchoolCode);
    }
    // Holds for both outcomes: a refused sign-in must leave the form ready for another try, just
    // as a successful one ends the loading state.
    EXPECT_FALSE(formState().isLoading);
    EXPECT_TRUE(signInButton().isEnabled());
}

// The account belongs to code ALPHA. "  BETA " is refused and quoted without its blanks. " alpha "
// matches regardless of case and is remembered as typed, "alpha", whereas a field of blanks counts
// as no code and the account's own spelling, "ALPHA", is remembered.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginAnswerTest,
    ::testing::Values(
        AnswerCase{"wrong password", QStringLiteral("wrong"), QString(), invalidCredentials, std::nullopt},
        AnswerCase{"code of another school, trimmed", testing::teacherPassword, QStringLiteral("  BETA "),
                   QStringLiteral("This account does not belong to school/tenant \"BETA\"."), std::nullopt},
        AnswerCase{"own school code in any case", testing::teacherPassword, QStringLiteral(" alpha "), std::nullopt,
                   QStringLiteral("alpha")},
        AnswerCase{"blanks mean no code", testing::teacherPassword, QStringLiteral("   "), std::nullopt,
                   QStringLiteral("ALPHA")}));

// The refusal comes back as an ordinary answer: it is shown like a failed sign-in, leaves the
// sign-in state alone and ends the loading state.
TEST_F(LoginScreenTest, GoogleAnswersThatItIsNotAvailable) {
    child<QPushButton>("googleSignInButton")->click();
    EXPECT_EQ(snackText(), QStringLiteral("Google Sign-In is not available yet. Please use email and password."));
    EXPECT_EQ(snackBar()->background(), LoginScreen::errorColor);
    EXPECT_EQ(auth().state(), AuthState::unauthenticated());
    EXPECT_FALSE(formState().isLoading);
}

TEST_F(LoginScreenTest, RememberMeReachesTheRememberedSession) {
    // Cleared first, while no choice is stored yet, so the flag can only come from this sign-in.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "cleared");
        // Changes nothing on the first pass; on the second it ends the session that the first pass
        // signed in, so that the new screen starts signed out.
        auth().signOut();
        screen.reset();
        open();
        auto* box = child<QCheckBox>("rememberMeBox");
        // On the second pass the stored flag is false from the first one, so a box that took its
        // start value from the store would fail here.
        EXPECT_TRUE(box->isChecked()) << "every visit starts with the box ticked";
        if (!keep) box->click();
        EXPECT_EQ(formState().rememberMe, keep);

        fillIn(teacherEmail, teacherPassword);
        signInButton().click();

        ASSERT_TRUE(auth().state().isAuthenticated());
        EXPECT_EQ(remembered().has_value(), keep);
        // Read through the fixture's own store, which shares preferences and folder with the
        // notifier. The expected value goes from false to true over the two passes, so a flag that
        // is written only once would be noticed.
        EXPECT_EQ(sessions.loadRememberMeFlag(), keep);
    }
}

TEST_F(LoginScreenTest, EveryControlButTheFieldsWaitsWhileARequestRuns) {
    const std::vector<std::pair<const char*, std::function<void()>>> requests{
        {"sign in", [this] { signInButton().click(); }},
        {"Google", [this] { child<QPushButton>("googleSignInButton")->click(); }},
        {"forgot password", [this] { child<QPushButton>("forgotPasswordButton")->click(); }},
    };
    // A wrong password keeps the user signed out, so the same screen can go on to the Google and
    // reset requests.
    fillIn(teacherEmail, QStringLiteral("wrong"));
    for (const auto& [name, press] : requests) {
        SCOPED_TRACE(name);
        int checks = 0;
        // The hook runs inside press(), after the screen has started the request and before the
        // repository answers. It holds this pass's counter by reference, so each pass installs a
        // new hook before it presses.
        repository->duringRequest = [&] {
            ++checks;
            EXPECT_TRUE(formState().isLoading);
            EXPECT_TRUE(signInButton().isLoading());
            EXPECT_FALSE(signInButton().isEnabled());
            EXPECT_FALSE(child<QCheckBox>("rememberMeBox")->isEnabled());
            EXPECT_FALSE(child<QPushButton>("forgotPasswordButton")->isEnabled());
            EXPECT_FALSE(child<QPushButton>("googleSignInButton")->isEnabled());
            // The fields stay enabled during a request, unlike the buttons and the box.
            EXPECT_TRUE(email().isEnabled());
        };
        press();
        // Without this count the expectations in the hook would be skipped unnoticed if a button
        // sent no request; it also rules out a second one.
        EXPECT_EQ(checks, 1);
        EXPECT_FALSE(signInButton().isLoading());
        EXPECT_TRUE(child<QCheckBox>("rememberMeBox")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("forgotPasswordButton")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("googleSignInButton")->isEnabled());
    }
}

TEST_F(LoginScreenTest, AScreenNoLongerShownSaysNothingMore) {
    // As when the router replaces the page while the request runs.
    repository->duringRequest = [this] { screen->hide(); };
    // A wrong password brings up an error on a visible screen, as the answer cases show, so the
    // missing snack bar here comes from the hiding.
    fillIn(teacherEmail, QStringLiteral("wrong"));
    signInButton().click();
    EXPECT_EQ(snackBar(), nullptr);
}

// One press on the forgot-password button. failureCode, when present, is the error the service
// gives, and mailsSent lists the addresses the service has mailed afterwards.
struct ForgotCase {
    const char* name;
    QString email;
    std::optional<QString> failureCode;
    QString shown;
    std::optional<QColor> colour; // the theme's snack bar colour when absent
    QStringList mailsSent;
    friend void PrintTo(const ForgotCase& c, std::ostream* out) { *out << c.name; }
};

class ForgotPasswordTest : public LoginScreenTest, public ::testing::WithParamInterface<ForgotCase> {};

TEST_P(ForgotPasswordTest, AsksWithoutCheckingTheFormAndTellsTheOutcome) {
    const ForgotCase& c = GetParam();
    // Set up before the click, because the request is sent and answered within it.
    if (c.failureCode) backend->failWith(PlatformError(*c.failureCode, QString()));
    email().setText(c.email);

    child<QPushButton>("forgotPasswordButton")->click();

    ASSERT_NE(snackBar(), nullptr);
    EXPECT_EQ(snackText(), c.shown);
    // An absent colour is resolved against the active theme at run time, when the test reads it,
    // and not while the table of cases is built.
    EXPECT_EQ(snackBar()->background(), c.colour.value_or(ActiveTheme::data().snackBar.background));
    EXPECT_EQ(snackBar()->durationMs(), 4000);
    EXPECT_EQ(backend->resetMails(), c.mailsSent);
    EXPECT_TRUE(password().errorText().isEmpty()) << "the empty password is not checked";
    EXPECT_TRUE(email().errorText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ForgotPasswordTest,
    ::testing::Values(ForgotCase{"no address yet",
                                 QStringLiteral("  "),
                                 std::nullopt,
                                 QStringLiteral("Enter your email address first, then tap Forgot Password."),
                                 std::nullopt,
                                 {}},
                      ForgotCase{"sent",
                                 QStringLiteral(" asha@alpha.school "),
                                 std::nullopt,
                                 QStringLiteral("Password reset email sent to asha@alpha.school."),
                                 LoginScreen::successColor,
                                 {QStringLiteral("asha@alpha.school")}},
                      ForgotCase{"refused by the service",
                                 QStringLiteral("asha@alpha.school"),
                                 authErrorCodes::userNotFound,
                                 QStringLiteral("Failed to send reset email. Please try again."),
                                 LoginScreen::errorColor,
                                 {}}));

TEST_F(LoginScreenTest, SwitchesLayoutsAt700PixelsKeepingWhatWasTyped) {
    fillIn(teacherEmail, QStringLiteral("typed secret"), QStringLiteral("ALPHA"));
    // Crosses the limit upwards and downwards one pixel at a time, then ends at 1280, the width
    // the checks after the loop rely on.
    for (const int width : {699, 700, 699, 1280}) {
        SCOPED_TRACE(width);
        screen->resize(width, 800);
        const bool desktop = width >= LoginScreen::desktopMinWidth;
        EXPECT_EQ(screen->isDesktopLayout(), desktop);
        EXPECT_EQ(child<LoginBrandingPanel>("loginBrandingPanel")->isVisible(), desktop);
        EXPECT_EQ(child<LoginMobileHeader>("loginMobileHeader")->isVisible(), !desktop);
        // Both layouts show the one form, which is why the typed texts outlive the switch.
        EXPECT_TRUE(screen->form()->isVisible());
        EXPECT_EQ(email().text(), teacherEmail);
        EXPECT_EQ(password().text(), QStringLiteral("typed secret"));
        EXPECT_EQ(school().text(), QStringLiteral("ALPHA"));
    }
    // On the wide layout the form keeps to its column.
    EXPECT_LE(screen->form()->width(), LoginScreen::formMaxWidth);
    // The form's left edge in screen coordinates must lie right of the first five ninths: 1280 * 5
    // / 9 is 6400 / 9, cut to 711. The multiplication has to come first, as 5 / 9 alone is 0 in
    // integers.
    EXPECT_GT(screen->form()->mapTo(screen.get(), QPoint()).x(), 1280 * 5 / 9);
}

TEST_F(LoginScreenTest, EnterMovesToThePasswordAndThereSignsIn) {
    fillIn(teacherEmail, teacherPassword);
    QTest::keyClick(email().editor(), Qt::Key_Return);
    // Asks the window for its focus widget, which is set even when the window is not the active
    // one, so the test does not depend on the desktop giving it the keyboard.
    EXPECT_EQ(window.focusWidget(), password().editor());
    QTest::keyClick(school().editor(), Qt::Key_Return);
    EXPECT_EQ(window.focusWidget(), password().editor());
    // Enter in the e-mail or school field only moves the focus, even though the form is already
    // complete and could be sent.
    EXPECT_EQ(backend->signIns(), 0);

    QTest::keyClick(password().editor(), Qt::Key_Return);
    EXPECT_EQ(backend->signIns(), 1);
    EXPECT_TRUE(auth().state().isAuthenticated());
}

// The visibility lives in the form state and the field follows it, so the first click is checked
// in both places.
TEST_F(LoginScreenTest, TheEyeButtonShowsAndHidesThePassword) {
    auto* eye = child<QToolButton>("passwordVisibilityButton");
    EXPECT_EQ(password().lineEdit()->echoMode(), QLineEdit::Password);
    eye->click();
    EXPECT_TRUE(formState().isPasswordVisible);
    EXPECT_EQ(password().lineEdit()->echoMode(), QLineEdit::Normal);
    eye->click();
    EXPECT_EQ(password().lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginScreenTest, TellsAUserSignedOutForASuspendedSchoolWhy) {
    fillIn(teacherEmail, teacherPassword);
    signInButton().click();
    ASSERT_TRUE(auth().state().isAuthenticated());
    // The tenant is suspended after the sign-in, since the point is a session that is already
    // open. The update touches only the status and leaves the tenant's other fields in place.
    ASSERT_TRUE(database->documentAt(QStringLiteral("saas_tenants/t1"))
                    .update({{QStringLiteral("status"), QStringLiteral("suspended")}}));
    // The same user is announced again, which makes the notifier look at the tenant anew; the
    // state read on the next line is already signed out.
    Q_EMIT authentication.userChanged(AuthUser{QStringLiteral("u1"), teacherEmail, QString()});
    ASSERT_EQ(auth().state(), AuthState::unauthenticated());

    // The reason must outlast the screen that was open at the sign-out, because the user reads it
    // on the next sign-in page.
    screen.reset();
    open();
    EXPECT_EQ(snackText(), QStringLiteral("This school tenant is suspended. Contact SuperAdmin."));
    EXPECT_EQ(snackBar()->background(), LoginScreen::errorColor);
}

} // namespace
} // namespace morvik
