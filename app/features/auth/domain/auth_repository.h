#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/subscription.h"
#include "app/core/session/app_user.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// The one door to the sign-in service: every cloud user reaches the application as an AppUser built
// from its users/<uid> profile, or not at all.
class AuthRepository {
public:
    using UserListener = std::function<void(const std::optional<AppUser>&)>;

    virtual ~AuthRepository() = default;

    // Answered later on the event loop: the password check runs off it.
    virtual QFuture<FailureOr<AppUser>> signInWithEmailAndPassword(const QString& email, const QString& password) = 0;
    virtual FailureOr<AppUser> signInWithGoogle() = 0;
    virtual FailureOr<void> signOut() = 0;
    virtual FailureOr<std::optional<AppUser>> getCurrentUser() = 0;
    // One call per change of the cloud user, in order: its AppUser, or none (also for a cloud user
    // without a usable profile).
    virtual Subscription authStateChanges(UserListener onChange) = 0;
    virtual FailureOr<void> sendPasswordResetEmail(const QString& email) = 0;
};

} // namespace morvik
