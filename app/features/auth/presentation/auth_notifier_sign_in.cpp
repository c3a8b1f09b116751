/*
 * Signs a user in with e-mail and password: `signIn` starts the password check, and its
 * continuation passes the answer to `decideSignIn`, which returns the text to show or none. The
 * school scope and the tenant's state are checked before the user is published, and the session is
 * stored or cleared only afterwards. `signInDeciding_` stays set from the call to the end of the
 * decision.
 */
#include "app/features/auth/presentation/auth_notifier.h"

#include "app/core/plugins/platform_providers.h"
#include "app/features/auth/domain/auth_use_cases.h"
#include "app/features/auth/presentation/auth_notifier_text.h"

#include "morvik/platform/authentication.h"

// Sign-in with e-mail and password, with its tenant scope and suspension checks.
namespace morvik {

using namespace auth_notifier_text;

QFuture<std::optional<QString>> AuthNotifier::signIn(const QString& email, const QString& password, bool rememberMe,
                                                     const std::optional<QString>& schoolCodeOrTenantId) {
    // From here to the decision, the cloud events the sign-in causes are its own.
    signInDeciding_ = true;
    // A code of blanks alone becomes empty and counts as no school scope.
    const QString code = schoolCodeOrTenantId.value_or(QString()).trimmed();
    return SignInUseCase(*repository_)(email, password)
        .then([this, alive = alive_, rememberMe, code](FailureOr<AppUser> signedIn) {
            // The captured copy of `alive_` outlives the notifier, so it must be tested before any
            // member is touched.
            if (!*alive) return std::optional<QString>(QStringLiteral("The sign-in was abandoned."));
            // The guard lowers the flag on each way out of the decision, an exception included.
            struct Deciding {
                bool& flag;
                ~Deciding() { flag = false; }
            } deciding{signInDeciding_};
            return decideSignIn(signedIn, rememberMe, code);
        });
}

std::optional<QString> AuthNotifier::decideSignIn(const FailureOr<AppUser>& signedIn, bool rememberMe,
                                                  const QString& code) {
    if (!signedIn) return signedIn.failure().message;
    const AppUser& user = *signedIn;

    // The repository has accepted the account by now, so a refusal must sign it out there as well
    // as here.
    if (!code.isEmpty() && user.role != UserRole::superAdmin && !userMatchesTenantScope(user.uid, code)) {
        (void)repository_->signOut();
        becomeSignedOut();
        return QStringLiteral("This account does not belong to school/tenant \"") + code + QStringLiteral("\".");
    }
    const QString schoolId = user.schoolId.value_or(QString());
    // A tenant whose state cannot be read refuses the sign-in as a suspended one would.
    if (user.role != UserRole::superAdmin && !schoolId.isEmpty() &&
        tenantStatus(schoolId) != TenantAccessStatus::active) {
        (void)repository_->signOut();
        becomeSignedOut();
        return suspendedMessage;
    }
    trace(QStringLiteral("signIn SUCCESS uid=") + user.uid + QStringLiteral(" rememberMe=") + boolText(rememberMe) +
          QStringLiteral(" schoolId=") + optionalText(user.schoolId) + QStringLiteral(" → persist"));
    if (Authentication* authentication = ref().read(authenticationProvider)) (void)authentication->getIdToken();

    // Undoes an earlier sign-out, and marks the restore as settled so that its pending time-outs
    // cannot replace this user.
    signedOut_ = false;
    restoreCompleted_ = true;
    signedOutReason_.reset();
    become(AuthSessionSource::online, AuthState::authenticated(user));
    if (rememberMe) {
        trace(QStringLiteral("signIn calling _persistLocalSession"));
        // A typed code takes precedence over the one in the remembered session or profile; without
        // a hint `persistLocalSession` falls back to those.
        const std::optional<QString> hint = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        if (const FailureOr<void> persisted = persistLocalSession(user, hint); !persisted)
            trace(QStringLiteral("signIn PERSIST FAILED (user still online): ") + persisted.failure().message);
        trace(QStringLiteral("signIn _persistLocalSession DONE"));
    } else {
        trace(QStringLiteral("signIn rememberMe=false → clearAll"));
        // Drops what an earlier remembered sign-in stored, so that the next start does not bring
        // it back.
        store_->clearAllIncludingRememberMe();
    }
    return std::nullopt;
}

QString AuthNotifier::signInWithGoogle() {
    return SignInWithGoogleUseCase(*repository_)().failure().message;
}

// The reason for a failure is dropped; the caller learns only whether the request succeeded.
bool AuthNotifier::sendPasswordReset(const QString& email) {
    return ForgotPasswordUseCase(*repository_)(email).hasValue();
}

} // namespace morvik
