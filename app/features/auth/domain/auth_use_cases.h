/*
 * Wraps each sign-in action of AuthRepository in a small callable object, so a caller can depend
 * on one action instead of the whole interface. Each object holds a plain reference, so the
 * repository must outlive it.
 */
#pragma once

#include "app/features/auth/domain/auth_repository.h"

namespace morvik {

// The e-mail is trimmed; the password is sent exactly as typed, since blanks may be part of it.
class SignInUseCase {
public:
    explicit SignInUseCase(AuthRepository& repository) : repository_(repository) {}
    QFuture<FailureOr<AppUser>> operator()(const QString& email, const QString& password) const;

private:
    AuthRepository& repository_;
};

class ForgotPasswordUseCase {
public:
    explicit ForgotPasswordUseCase(AuthRepository& repository) : repository_(repository) {}
    FailureOr<void> operator()(const QString& email) const;

private:
    AuthRepository& repository_;
};

// Only forwards to the repository; the remembered session and the caches are not touched here.
class SignOutUseCase {
public:
    explicit SignOutUseCase(AuthRepository& repository) : repository_(repository) {}
    FailureOr<void> operator()() const { return repository_.signOut(); }

private:
    AuthRepository& repository_;
};

// There is no input to check, so the repository's answer is returned unchanged, and directly
// rather than through a future.
class SignInWithGoogleUseCase {
public:
    explicit SignInWithGoogleUseCase(AuthRepository& repository) : repository_(repository) {}
    FailureOr<AppUser> operator()() const { return repository_.signInWithGoogle(); }

private:
    AuthRepository& repository_;
};

} // namespace morvik
