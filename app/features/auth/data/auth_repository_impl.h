#pragma once

#include "app/features/auth/domain/auth_repository.h"

#include "morvik/platform/authentication.h"
#include "morvik/platform/document_database.h"

#include <memory>

namespace morvik {

// The failure the application shows for an error code of the sign-in service.
Failure authFailureForError(const PlatformError& error);

// The AppUser of a cloud user from a read of its users/<uid> profile; none when the profile is
// missing, unreadable, has a field of the wrong type or names no role.
std::optional<AppUser> appUserFromProfile(const AuthUser& cloudUser, const PlatformResult<DocumentSnapshot>& profile);

// Either instance may be missing (the cloud app was not initialised); every call then fails.
class AuthRepositoryImpl final : public AuthRepository {
public:
    AuthRepositoryImpl(Authentication* authentication, std::shared_ptr<DocumentDatabase> database);

    QFuture<FailureOr<AppUser>> signInWithEmailAndPassword(const QString& email, const QString& password) override;
    FailureOr<AppUser> signInWithGoogle() override;
    FailureOr<void> signOut() override;
    FailureOr<std::optional<AppUser>> getCurrentUser() override;
    Subscription authStateChanges(UserListener onChange) override;
    FailureOr<void> sendPasswordResetEmail(const QString& email) override;

private:
    std::optional<AppUser> readProfile(const AuthUser& cloudUser) const;
    static FailureOr<AppUser> signedInUser(Authentication* authentication,
                                           const std::shared_ptr<DocumentDatabase>& database,
                                           const PlatformResult<AuthUser>& signedIn);

    Authentication* authentication_;
    std::shared_ptr<DocumentDatabase> database_;
};

} // namespace morvik
