#include "app/features/auth/presentation/auth_notifier.h"

// The tenant look-ups of every path to the signed-in state: whether the machine is online, whether an
// account belongs to a typed school code and whether a school's tenant is suspended.
namespace morvik {

bool AuthNotifier::isOnline() const {
    if (!services_.isOnline) return true;
    try {
        return services_.isOnline();
    } catch (const std::exception&) {
        return true;
    }
}

bool AuthNotifier::userMatchesTenantScope(const QString& uid, const QString& code) {
    const QString upperCode = code.toUpper();
    if (!isOnline()) {
        const std::optional<LocalAuthSession> session = store_->load();
        return session && session->uid == uid &&
               (session->schoolCode.value_or(QString()).toUpper() == upperCode || session->tenantId == code ||
                session->schoolId == code);
    }
    const FailureOr<SignInProfile> profile = tenants()->signInProfile(uid);
    if (!profile) return false;
    const QString profileSchoolId = profile->schoolId.value_or(QString());
    if (profile->schoolCode.value_or(QString()).toUpper() == upperCode || profile->tenantId == code ||
        profileSchoolId == code)
        return true;
    const std::optional<QString> codedSchoolId = tenants()->schoolIdOfCode(upperCode);
    return codedSchoolId && !profileSchoolId.isEmpty() && *codedSchoolId == profileSchoolId;
}

TenantAccessStatus AuthNotifier::tenantStatus(const QString& schoolId) {
    // The backend is asked whatever the connectivity flag says: the embedded database answers without a
    // network, and a suspension it knows of holds offline too. Only when it cannot answer does the flag
    // matter: offline, the remembered session tells.
    const TenantAccessStatus answered = tenants()->tenantStatus(schoolId);
    if (answered != TenantAccessStatus::unreadable || isOnline()) return answered;
    const std::optional<LocalAuthSession> session = store_->load();
    if (session && session->schoolId == schoolId)
        return session->tenantSuspended ? TenantAccessStatus::suspended : TenantAccessStatus::active;
    return TenantAccessStatus::active;
}

} // namespace morvik
