/*
 * Runs the start-up restore as a race between look-ups and time-outs, with `restoreCompleted_` as
 * the shared mark that the outcome is settled. `restoreSession` arms the overall time-out, runs
 * `restoreSessionBody` and closes with `finishRestore`, which turns a state that is still initial
 * into signed out. A remembered user is published before `getCurrentUser` is asked;
 * `tryUpgradeToCloudSession` then follows from the scheduler. Late handlers test the mark, or
 * whether the state is still initial, before they publish.
 */
#include "app/features/auth/presentation/auth_notifier.h"

#include "app/core/utils/stack_trace.h"
#include "app/features/auth/presentation/auth_notifier_text.h"

#include <exception>

// The start-up restore: the remembered session first, the cloud user second, and the upgrade of a
// remembered user to the cloud session in the background.
namespace morvik {

using namespace auth_notifier_text;

void AuthNotifier::restoreSession() {
    if (restoreCompleted_) return;
    sessionSource_ = AuthSessionSource::restoring;
    // The body is not cancelled by the time-out; whatever it finds afterwards is dropped because the
    // restore counts as completed by then.
    schedule(restoreTimeout, [this] {
        // The timer is not withdrawn when the restore ends in time, so it must do nothing then.
        if (restoreCompleted_) return;
        debugLine(QStringLiteral("Auth restore timed out — local-only path"));
        if (state().isInitial()) applyLocalSessionOrUnauthenticated();
        finishRestore();
    });
    try {
        restoreSessionBody();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Auth restore error: ") + QString::fromUtf8(error.what()) + QLatin1Char('\n') +
                  currentStackTrace());
        // An error thrown after the body has published a state leaves that state standing.
        if (!restoreCompleted_ && state().isInitial()) applyLocalSessionOrUnauthenticated();
    }
    finishRestore();
}

void AuthNotifier::finishRestore() {
    restoreCompleted_ = true;
    if (state().isInitial()) becomeSignedOut();
}

void AuthNotifier::restoreSessionBody() {
    const std::optional<LocalAuthSession> session = store_->load();
    const std::optional<bool> rememberMe = store_->loadRememberMeFlag();
    const QDateTime now = services_.clock->now();
    trace(QStringLiteral("RESTORE local=") +
          (session ? QStringLiteral("uid=") + session->uid + QStringLiteral(" valid=") +
                         boolText(session->isValidForRestore(now))
                   : QStringLiteral("NULL")) +
          QStringLiteral(" rememberFlag=") + (rememberMe ? boolText(*rememberMe) : QStringLiteral("null")));

    if (session && session->isValidForRestore(now)) {
        const AppUser user = session->toAppUser();
        // The remembered suspension decides only when the tenant is unreadable. On true the user
        // is already signed out, so nothing may be published after it.
        if (refuseSuspendedSchool(user, session->tenantSuspended)) return;
        become(AuthSessionSource::offlineRestored, AuthState::authenticated(user));
        trace(QStringLiteral("LOCAL-FIRST RESTORE SUCCESS uid=") + user.uid + QStringLiteral(" schoolId=") +
              optionalText(user.schoolId) + QStringLiteral(" role=") + userRoleString(user.role));
        schedule(std::chrono::milliseconds(0), [this] { tryUpgradeToCloudSession(); });
        return;
    }
    // The remember flag tested below was read before this clear, so clearing cannot change that
    // decision.
    if (session && session->isExpired(now)) {
        trace(QStringLiteral("RESTORE expired session cleared"));
        store_->clear();
    }
    // Only a stored false stops here: an unset flag compares unequal to false and goes on to the
    // cloud look-up.
    if (rememberMe == false) {
        trace(QStringLiteral("RESTORE remember_me=false → login"));
        becomeSignedOut();
        return;
    }
    if (restoreCompleted_) return;
    // Three layers: an empty outer optional means the limit passed, a failure means the look-up
    // failed, and an empty inner optional means nobody is signed in.
    const std::optional<FailureOr<std::optional<AppUser>>> answer = answerWithin<FailureOr<std::optional<AppUser>>>(
        restoreLookupTimeout, [this] { return repository_->getCurrentUser(); },
        [this] {
            // At 3 s this settles the restore, so the 5 s timer of `restoreSession` finds the mark
            // set and returns.
            if (restoreCompleted_) return;
            trace(QStringLiteral("getCurrentUser optional fail: the look-up took longer than 3 s"));
            trace(QStringLiteral("RESTORE → unauthenticated (no local, no Firebase)"));
            becomeSignedOut();
            finishRestore();
        });
    // The overall time-out may have settled the restore during the look-up; a user found that late
    // is dropped.
    if (!answer || restoreCompleted_) return;
    const FailureOr<std::optional<AppUser>>& current = *answer;
    if (current && current->has_value()) {
        const AppUser& user = **current;
        if (refuseSuspendedSchool(user)) return;
        become(AuthSessionSource::online, AuthState::authenticated(user));
        (void)persistLocalSession(user);
        trace(QStringLiteral("RESTORE via Firebase currentUser uid=") + user.uid);
        return;
    }
    if (!current) trace(QStringLiteral("getCurrentUser optional fail: ") + current.failure().message);
    trace(QStringLiteral("RESTORE → unauthenticated (no local, no Firebase)"));
    becomeSignedOut();
}

void AuthNotifier::tryUpgradeToCloudSession() {
    const std::optional<FailureOr<std::optional<AppUser>>> current = answerWithin<FailureOr<std::optional<AppUser>>>(
        upgradeLookupTimeout, [this] { return repository_->getCurrentUser(); },
        [] { debugLine(QStringLiteral("Background Firebase upgrade skipped: the look-up took longer than 5 s")); });
    // A sign-out made during the look-up wins over its answer. In the other cases the remembered
    // user stays signed in.
    if (!current || !*current || !(*current)->has_value() || signedOut_) return;
    const AppUser user = ***current;
    if (refuseSuspendedSchool(user)) return;
    become(AuthSessionSource::online, AuthState::authenticated(user));
    // The user is already online at this point; a failed save only ends the upgrade before the
    // sync.
    if (const FailureOr<void> persisted = persistLocalSession(user); !persisted) {
        debugLine(QStringLiteral("Background Firebase upgrade skipped: ") + persisted.failure().message);
        return;
    }
    debugLine(QStringLiteral("Session upgraded to Firebase online uid=") + user.uid);
    if (services_.syncAll && isOnline()) services_.syncAll(user.schoolId.value_or(QString()));
}

void AuthNotifier::applyLocalSessionOrUnauthenticated() {
    const std::optional<bool> rememberMe = store_->loadRememberMeFlag();
    const std::optional<LocalAuthSession> session = store_->load();
    // An unset flag permits the restore here too; only a stored false rules it out.
    if (rememberMe != false && session && session->isValidForRestore(services_.clock->now()))
        become(AuthSessionSource::offlineRestored, AuthState::authenticated(session->toAppUser()));
    else
        becomeSignedOut();
}

} // namespace morvik
