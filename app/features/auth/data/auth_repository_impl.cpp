/*
 * Signs users in through the platform's authentication and turns its cloud users into application
 * users by reading their profile document. Sign-in, the current user and the state changes share
 * one path, authProfileOf() to appUserFromProfile(), so they agree on what a usable profile is.
 * They differ in what they do without one: sign-in signs the account out again and fails, while
 * the other two report no user. Service errors pass through authFailureForError() before they
 * reach a caller.
 */
#include "app/features/auth/data/auth_repository_impl.h"

#include "morvik/platform/collection_names.h"

#include "app/core/utils/field_reader.h"

#include <QtCore/QObject>

namespace morvik {
namespace {

const QString invalidCredentialsMessage = QStringLiteral("Invalid email or password. Please try again.");

Failure serviceUnavailable() {
    return UnknownFailure(QStringLiteral("The sign-in service is not available."));
}

} // namespace

Failure authFailureForError(const PlatformError& error) {
    const QString& code = error.code();
    if (code == authErrorCodes::userNotFound)
        return UserNotFoundFailure(QStringLiteral("No account found with this email address."));
    // Three codes share one message, so a malformed address reads the same to the user as a wrong
    // password.
    if (code == authErrorCodes::wrongPassword || code == authErrorCodes::invalidCredential ||
        code == authErrorCodes::invalidEmail)
        return InvalidCredentialsFailure(invalidCredentialsMessage);
    if (code == authErrorCodes::userDisabled)
        return UserDisabledFailure(QStringLiteral("This account has been disabled. Contact your administrator."));
    if (code == authErrorCodes::tooManyRequests)
        return ServerFailure(QStringLiteral("Too many failed attempts. Please try again later."));
    if (code == QLatin1String("operation-not-allowed"))
        return ServerFailure(QStringLiteral("Email/password sign-in is not enabled."));
    if (code == authErrorCodes::networkRequestFailed)
        return NetworkFailure(QStringLiteral("No internet connection. Operating in offline mode."));
    if (code == authErrorCodes::emailAlreadyInUse)
        return ServerFailure(QStringLiteral("An account already exists with this email address."));
    if (code == authErrorCodes::weakPassword)
        return ServerFailure(QStringLiteral("Password is too weak. Please choose a stronger password."));
    // A code not matched above shows the service's own detail; the general text appears only when
    // that detail is empty.
    return UnknownFailure(error.detail().isEmpty() ? QStringLiteral("Authentication failed.") : error.detail());
}

std::optional<AppUser> appUserFromProfile(const AuthUser& cloudUser, const PlatformResult<DocumentSnapshot>& profile) {
    // A failed read, a missing document and an empty one end alike, so the caller can't tell them
    // apart.
    if (!profile || !profile->exists() || profile->data().isEmpty()) return std::nullopt;
    // The profile fields this repository reads; each must be text when present.
    DocumentFieldReader read(profile->data(), FieldReadMode::strict);
    const std::optional<QString> roleText = read.optionalText("role");
    const QString email = read.text("email");
    const QString firstName = read.text("firstName");
    const QString lastName = read.text("lastName");
    const std::optional<QString> schoolId = read.optionalText("schoolId");
    const std::optional<QString> profileImageUrl = read.optionalText("profileImageUrl");
    // Asked once after the last read, since the reader gathers wrong types along the way. A number
    // in firstName rejects the whole profile, even when its role is good.
    if (read.wrongField()) return std::nullopt;
    const std::optional<UserRole> role = roleText ? tryUserRoleFromString(*roleText) : std::nullopt;
    // A missing role and an unknown one both end here; no default role is put in their place.
    if (!role) return std::nullopt;

    AppUser user{.uid = cloudUser.uid, .role = *role};
    // The sign-in service's address wins, and the profile's is used only when the service gives
    // none.
    user.email = !cloudUser.email.isEmpty() ? cloudUser.email : email;
    user.firstName = firstName;
    user.lastName = lastName;
    user.schoolId = schoolId;
    user.profileImageUrl = profileImageUrl;
    // The picture goes the other way round from the email: the profile's comes first and the cloud
    // account's only fills a gap.
    if (!user.profileImageUrl && !cloudUser.photoUrl.isEmpty()) user.profileImageUrl = cloudUser.photoUrl;
    return user;
}

namespace {

std::optional<AppUser> authProfileOf(const std::shared_ptr<DocumentDatabase>& database, const AuthUser& cloudUser) {
    // Without a database there is no profile to judge by, so sign-in then ends in the same failure
    // as an unusable profile.
    if (!database) return std::nullopt;
    return appUserFromProfile(cloudUser, database->collection(collections::users).doc(cloudUser.uid).get());
}

} // namespace

// The authentication is held by plain pointer and isn't deleted here, so it must outlive this
// repository; the database is shared.
AuthRepositoryImpl::AuthRepositoryImpl(Authentication* authentication, std::shared_ptr<DocumentDatabase> database)
    : authentication_(authentication), database_(std::move(database)) {}

std::optional<AppUser> AuthRepositoryImpl::readProfile(const AuthUser& cloudUser) const {
    return authProfileOf(database_, cloudUser);
}

QFuture<FailureOr<AppUser>> AuthRepositoryImpl::signInWithEmailAndPassword(const QString& email,
                                                                           const QString& password) {
    // The failure comes as a finished future, so callers handle it like any other result.
    if (!authentication_) return QtFuture::makeReadyFuture(FailureOr<AppUser>(serviceUnavailable()));
    // The continuation outlives this repository if need be: it holds what it reads.
    return authentication_->signInWithEmailAndPasswordAsync(email, password)
        .then(authentication_,
              [authentication = authentication_, database = database_](PlatformResult<AuthUser> signedIn) {
                  // Runs in the authentication's thread, as that object is the context of the
                  // continuation. The called method is static and gets both instances as
                  // arguments, so it touches no member of the repository.
                  return signedInUser(authentication, database, signedIn);
              });
}

FailureOr<AppUser> AuthRepositoryImpl::signedInUser(Authentication* authentication,
                                                    const std::shared_ptr<DocumentDatabase>& database,
                                                    const PlatformResult<AuthUser>& signedIn) {
    // The order matters: the result may be read only after this check, and the uid must be known
    // to be non-empty before it names the profile document.
    if (!signedIn) return authFailureForError(signedIn.error());
    if (signedIn->uid.isEmpty()) return UnknownFailure(QStringLiteral("Sign-in succeeded but no user was returned."));
    if (std::optional<AppUser> user = authProfileOf(database, *signedIn)) return *std::move(user);
    // A cloud account without a usable profile must not stay signed in with some default role.
    (void)authentication->signOut();
    // Returned whether or not the sign-out worked, as its result is dropped.
    return ServerFailure(QStringLiteral("This account has no usable user profile. Contact your administrator."));
}

FailureOr<AppUser> AuthRepositoryImpl::signInWithGoogle() {
    return ServerFailure(QStringLiteral("Google Sign-In is not available yet. Please use email and password."));
}

FailureOr<void> AuthRepositoryImpl::signOut() {
    if (!authentication_) return serviceUnavailable();
    const PlatformResult<void> result = authentication_->signOut();
    if (!result) return authFailureForError(result.error());
    return {};
}

FailureOr<std::optional<AppUser>> AuthRepositoryImpl::getCurrentUser() {
    if (!authentication_) return serviceUnavailable();
    const std::optional<AuthUser>& cloudUser = authentication_->currentUser();
    // Nobody signed in is a success holding no user, not a failure. A signed-in account without a
    // usable profile gives the same answer.
    if (!cloudUser) return std::optional<AppUser>();
    return readProfile(*cloudUser);
}

Subscription AuthRepositoryImpl::authStateChanges(UserListener onChange) {
    // The listener is dropped and never called in this case, and the returned subscription is
    // empty.
    if (!authentication_) return {};
    // The handler captures this and has no context object to end it, so the subscription must be
    // released before the repository is destroyed. It runs directly in the thread that emits the
    // signal.
    const QMetaObject::Connection connection =
        QObject::connect(authentication_, &Authentication::userChanged,
                         [this, onChange = std::move(onChange)](const std::optional<AuthUser>& cloudUser) {
                             // The profile is read anew at each change. The listener gets no user
                             // both after a sign-out and for an account without a usable profile.
                             onChange(cloudUser ? readProfile(*cloudUser) : std::nullopt);
                         });
    return Subscription([connection] { QObject::disconnect(connection); });
}

FailureOr<void> AuthRepositoryImpl::sendPasswordResetEmail(const QString& email) {
    if (!authentication_) return serviceUnavailable();
    const PlatformResult<void> result = authentication_->sendPasswordResetEmail(email);
    if (!result) return authFailureForError(result.error());
    return {};
}

} // namespace morvik
