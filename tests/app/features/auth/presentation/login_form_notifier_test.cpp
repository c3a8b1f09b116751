/*
 * Checks the state behind the login form: busy flag, password visibility, remember-me and error
 * message. Tests call the notifier through the container and compare the whole state afterwards,
 * so a stray change in another field shows up. A password reset runs on through the repository to
 * the backend, whose answer comes back as the error message. The state lives only while it is
 * watched, which is why the fixture holds a subscription.
 */
#include "app/features/auth/presentation/login_form_notifier.h"

#include "sign_in_fixture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using testing::SignInFixture;
using testing::teacherEmail;

class LoginFormNotifierTest : public SignInFixture {
protected:
    // The callback does nothing; the subscription is there to keep one state alive between the
    // calls of a test.
    LoginFormNotifierTest() : watching_(container->watch(loginFormProvider, [](const LoginFormState&) {})) {}

    LoginFormNotifier& form() { return container->notifier(loginFormProvider); }
    LoginFormState state() { return container->read(loginFormProvider); }

    Subscription watching_;
};

TEST_F(LoginFormNotifierTest, EachOperationChangesItsOwnFieldOnly) {
    EXPECT_EQ(state(), LoginFormState{});
    EXPECT_TRUE(state().rememberMe);

    form().setLoading(true);
    // Fields not named here keep their defaults, so this also checks that remember-me is still
    // true.
    EXPECT_EQ(state(), (LoginFormState{.isLoading = true}));
    form().toggleRememberMe();
    form().togglePasswordVisibility();
    EXPECT_EQ(state(), (LoginFormState{.isLoading = true, .isPasswordVisible = true, .rememberMe = false}));
    form().clearError(); // nothing to clear
    form().togglePasswordVisibility();
    form().setLoading(false);
    // Visibility was toggled twice and loading set back, which leaves remember-me as the one
    // difference from the initial state.
    EXPECT_EQ(state(), (LoginFormState{.rememberMe = false}));
}

struct ResetCase {
    const char* name;
    QString email;
    std::optional<QString> failureCode; // the sign-in service's answer
    // Empty when the request is expected to succeed; the test derives the expected return value
    // from it.
    std::optional<QString> errorMessage;
    QStringList mailsSent;
    friend void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }
};

class PasswordResetTest : public LoginFormNotifierTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(PasswordResetTest, KeepsTheFailureMessageAndIsBusyOnlyWhileTheRequestRuns) {
    const ResetCase& c = GetParam();
    if (c.failureCode) backend->failWith(PlatformError(*c.failureCode, QString()));
    // Stays empty if the repository is never asked, which tells "not asked" apart from "asked
    // while not busy".
    std::optional<bool> busyDuringRequest;
    repository->duringRequest = [&] { busyDuringRequest = state().isLoading; };
    // Moves a field away from its default, so the comparison below would notice a reset request
    // that rebuilt the state from scratch.
    form().toggleRememberMe();

    EXPECT_EQ(form().sendPasswordReset(c.email), !c.errorMessage.has_value());
    // The busy flag is not named, so it must be false again after success and failure alike.
    EXPECT_EQ(state(), (LoginFormState{.rememberMe = false, .errorMessage = c.errorMessage}));
    EXPECT_EQ(backend->resetMails(), c.mailsSent);
    // For "   " the trimmed address is empty: the form refuses it itself, the hook does not run
    // and the flag stays unset.
    const bool asked = !c.email.trimmed().isEmpty();
    EXPECT_EQ(busyDuringRequest, asked ? std::optional<bool>(true) : std::nullopt);

    // The next request starts without the previous failure; clearError drops it too.
    backend->failWith(std::nullopt);
    // Replaces the first hook and looks at the state in the middle of the request, when the old
    // message must already be gone.
    repository->duringRequest = [&] { EXPECT_EQ(state().errorMessage, std::nullopt); };
    EXPECT_TRUE(form().sendPasswordReset(teacherEmail));
    form().clearError();
    EXPECT_EQ(state().errorMessage, std::nullopt);
}

// The first row expects the mail at the address without its outer spaces. The last two inject the
// service's answer and expect its text in the form, with no mail sent.
INSTANTIATE_TEST_SUITE_P(Answers, PasswordResetTest,
                         ::testing::Values(ResetCase{"sent to the trimmed address",
                                                     QStringLiteral("  asha@alpha.school "),
                                                     std::nullopt,
                                                     std::nullopt,
                                                     {QStringLiteral("asha@alpha.school")}},
                                           ResetCase{"blank address refused before any request",
                                                     QStringLiteral("   "),
                                                     std::nullopt,
                                                     QStringLiteral("Please enter your email address."),
                                                     {}},
                                           ResetCase{"unknown account",
                                                     QStringLiteral("nobody@alpha.school"),
                                                     authErrorCodes::userNotFound,
                                                     QStringLiteral("No account found with this email address."),
                                                     {}},
                                           ResetCase{
                                               "no network",
                                               QStringLiteral("asha@alpha.school"),
                                               authErrorCodes::networkRequestFailed,
                                               QStringLiteral("No internet connection. Operating in offline mode."),
                                               {}}));

TEST_F(LoginFormNotifierTest, EveryVisitStartsFromTheInitialValues) {
    form().toggleRememberMe();
    form().togglePasswordVisibility();
    // Cancelling does not drop the state at once. Without the event turn that follows, the new
    // watch could still meet the old values.
    watching_.cancel();
    testing::drainEvents(); // the unwatched state goes on the next turn

    const Subscription nextVisit = container->watch(loginFormProvider, [](const LoginFormState&) {});
    EXPECT_EQ(state(), LoginFormState{});
}

} // namespace
} // namespace morvik
