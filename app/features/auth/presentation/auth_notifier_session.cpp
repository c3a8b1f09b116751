#include "app/features/auth/presentation/auth_notifier.h"

#include "app/core/utils/stack_trace.h"

// The remembered session written after a sign-in with "Remember me" and after every arrival of a cloud user.
namespace morvik {

FailureOr<void> AuthNotifier::persistLocalSession(const AppUser& user, const std::optional<QString>& schoolCodeHint) {
    trace(QStringLiteral("_persistLocalSession ENTER uid=") + user.uid + QStringLiteral(" rememberMe=true"));
    std::optional<QString> tenantId;
    std::optional<QString> schoolCode = schoolCodeHint;
    bool tenantSuspended = false;
    // Fails closed: a forced password change once known stays until the profile clears it, and one that
    // is not known is written as unknown.
    std::optional<bool> mustChangePassword;
    if (const std::optional<LocalAuthSession> previous = store_->load(); previous && previous->uid == user.uid) {
        tenantId = previous->tenantId;
        if (!schoolCode) schoolCode = previous->schoolCode;
        tenantSuspended = previous->tenantSuspended;
        mustChangePassword = previous->mustChangePassword;
    }
    // The profile is read whenever the backend answers (the embedded one does without a network): what
    // it holds is what the offline paths rely on later.
    const FailureOr<SignInProfile> profile =
        answerWithin<FailureOr<SignInProfile>>(
            profileReadTimeout, [&] { return tenants()->signInProfile(user.uid); }, [] {})
            .value_or(ServerFailure(QStringLiteral("the read took longer than 2 s")));
    if (!profile) {
        trace(QStringLiteral("enrich users doc skipped: ") + profile.failure().message);
    } else {
        if (profile->tenantId) tenantId = profile->tenantId;
        if (!schoolCode && profile->schoolCode) schoolCode = profile->schoolCode;
        if (profile->mustChangePassword) mustChangePassword = *profile->mustChangePassword;
    }
    // The suspension found now is what the offline checks will rely on.
    if (user.schoolId && tenantStatus(*user.schoolId) == TenantAccessStatus::active) tenantSuspended = false;
    LocalAuthSession session =
        LocalAuthSession::fromAppUser(user, schoolCode, tenantId, tenantSuspended, services_.clock->now());
    session.mustChangePassword = mustChangePassword;
    trace(QStringLiteral("_persistLocalSession calling store.save"));
    const FailureOr<void> saved = store_->save(session);
    if (!saved) {
        trace(QStringLiteral("_persistLocalSession FAILURE: ") + saved.failure().message + QLatin1Char('\n') +
              currentStackTrace());
        return saved;
    }
    trace(QStringLiteral("_persistLocalSession SUCCESS"));
    return {};
}

void AuthNotifier::recordPasswordChanged() {
    const std::optional<AppUser> user = state().user();
    std::optional<LocalAuthSession> session = store_->load();
    if (!user || !session || session->uid != user->uid) return;
    session->mustChangePassword = false;
    if (const FailureOr<void> saved = store_->save(*session); !saved)
        trace(QStringLiteral("_persistLocalSession FAILURE: ") + saved.failure().message);
}

} // namespace morvik
