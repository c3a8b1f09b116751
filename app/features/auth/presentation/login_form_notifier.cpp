/*
 * Changes the sign-in form's state by copying it, altering the copy and passing it to setState(),
 * so watchers get whole states. A password reset also runs here, between a busy state and a final
 * one that carries any failure text.
 */
#include "app/features/auth/presentation/login_form_notifier.h"

#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/domain/auth_use_cases.h"

namespace morvik {

LoginFormState LoginFormNotifier::build(Ref&) {
    return LoginFormState{};
}

void LoginFormNotifier::setLoading(bool loading) {
    LoginFormState next = state();
    next.isLoading = loading;
    setState(std::move(next));
}

void LoginFormNotifier::clearError() {
    const LoginFormState& now = state();
    if (!now.errorMessage) return;
    // Leaves errorMessage out so that it falls back to none. A field added to LoginFormState must
    // be listed here too, or clearing an error would reset it to its default.
    setState({.isLoading = now.isLoading, .isPasswordVisible = now.isPasswordVisible, .rememberMe = now.rememberMe});
}

void LoginFormNotifier::toggleRememberMe() {
    LoginFormState next = state();
    next.rememberMe = !next.rememberMe;
    setState(std::move(next));
}

void LoginFormNotifier::togglePasswordVisibility() {
    LoginFormState next = state();
    next.isPasswordVisible = !next.isPasswordVisible;
    setState(std::move(next));
}

bool LoginFormNotifier::sendPasswordReset(const QString& email) {
    const LoginFormState& before = state();
    setState({.isLoading = true, .isPasswordVisible = before.isPasswordVisible, .rememberMe = before.rememberMe});

    const FailureOr<void> sent = ForgotPasswordUseCase(*ref().read(authRepositoryProvider))(email);
    // Read again after the request, so a change made while it ran is kept and only the busy flag
    // and the error differ.
    LoginFormState done = state();
    done.isLoading = false;
    if (!sent) done.errorMessage = sent.failure().message;
    setState(std::move(done));
    return sent.hasValue();
}

const NotifierProvider<LoginFormNotifier> loginFormProvider =
    NotifierProvider<LoginFormNotifier>::autoDispose("loginFormProvider");

} // namespace morvik
