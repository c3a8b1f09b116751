#include "app/features/auth/presentation/auth_notifier.h"

#include "app/features/auth/domain/auth_use_cases.h"
#include "app/features/auth/presentation/auth_notifier_text.h"

#include <exception>

// Sign-out, asked for or forced by a suspended school.
namespace morvik {

using namespace auth_notifier_text;

void AuthNotifier::signOut() {
    signedOut_ = true;
    const QString schoolId = state().user() ? state().user()->schoolId.value_or(QString()) : QString();
    store_->clearAllIncludingRememberMe();
    if (!schoolId.isEmpty() && services_.clearSchoolCaches) {
        try {
            services_.clearSchoolCaches(schoolId);
        } catch (const std::exception&) {
            // The cache is an optimisation; a failure to drop it must not keep the user signed in.
        }
    }
    try {
        (void)SignOutUseCase (*repository_)();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Firebase signOut: ") + QString::fromUtf8(error.what()));
    }
    becomeSignedOut();
}

bool AuthNotifier::refuseSuspendedSchool(const AppUser& user, std::optional<bool> rememberedSuspension) {
    const QString schoolId = user.schoolId.value_or(QString());
    if (user.role == UserRole::superAdmin || schoolId.isEmpty()) return false;
    const TenantAccessStatus status = tenantStatus(schoolId);
    // Off the interactive sign-in an unreadable tenant keeps what the remembered session knows.
    const bool suspended = status == TenantAccessStatus::suspended ||
                           (status == TenantAccessStatus::unreadable && rememberedSuspension.value_or(false));
    if (!suspended) return false;
    signOut();
    signedOutReason_ = suspendedMessage;
    return true;
}

} // namespace morvik
