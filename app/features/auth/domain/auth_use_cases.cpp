/*
 * Checks typed sign-in and password-reset input before passing it to the repository, so blank
 * input is answered without a service call.
 */
#include "app/features/auth/domain/auth_use_cases.h"

namespace morvik {

QFuture<FailureOr<AppUser>> SignInUseCase::operator()(const QString& email, const QString& password) const {
    const QString trimmedEmail = email.trimmed();
    if (trimmedEmail.isEmpty() || password.isEmpty()) {
        // The future is already finished, so callers handle this like a service answer. A password
        // of blanks alone is not empty and passes.
        return QtFuture::makeReadyFuture(FailureOr<AppUser>(
            InvalidCredentialsFailure(QStringLiteral("Invalid email or password. Please try again."))));
    }
    return repository_.signInWithEmailAndPassword(trimmedEmail, password);
}

FailureOr<void> ForgotPasswordUseCase::operator()(const QString& email) const {
    const QString trimmedEmail = email.trimmed();
    if (trimmedEmail.isEmpty()) return ServerFailure(QStringLiteral("Please enter your email address."));
    return repository_.sendPasswordResetEmail(trimmedEmail);
}

} // namespace morvik
