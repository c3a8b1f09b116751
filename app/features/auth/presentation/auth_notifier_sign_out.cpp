#include "app/features/auth/presentation/auth_notifier.h"

#include "app/features/auth/domain/auth_use_cases.h"
#include "app/features/auth/presentation/auth_notifier_text.h"

#include <exception>

// Sign-out, asked for or forced by a suspended school.
namespace morvik {

using namespace auth_notifier_text;

void AuthNotifier::signOut() {
    signedOut_ = true;
    store_->clearAllIncludingRememberMe();
    try {
        (void)SignOutUseCase (*repository_)();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Firebase signOut: ") + QString::fromUtf8(error.what()));
    }
    // Leaving the signed-in state empties the caches (see `become`).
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
