/*
 * Checks and saves a forced password change in two stages that depend on each other. The save
 * first sets the password on the signed-in account, then records the change in the tenant service,
 * and only after that updates the tenant context and the signed-in state. Each stage returns its
 * failure at once, so the later ones run only when the earlier ones succeeded.
 */
#include "app/features/tenant_console/presentation/force_password_change_controller.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_routes.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"

#include "morvik/platform/authentication.h"

namespace morvik {

std::optional<QString> ForcePasswordChangeController::newPasswordError(const QString& password) {
    // Counts code points rather than UTF-16 units: four emoji outside the basic plane are 8 units
    // but 4 characters, so they are refused.
    if (password.toUcs4().size() < minimumLength) return QStringLiteral("Minimum 8 characters");
    return std::nullopt;
}

std::optional<QString> ForcePasswordChangeController::confirmationError(const QString& password,
                                                                        const QString& confirmation) {
    if (confirmation != password) return QStringLiteral("Passwords do not match");
    return std::nullopt;
}

ForcePasswordChangeController::ForcePasswordChangeController(ProviderContainer& container) : container_(container) {}

QFuture<FailureOr<QString>> ForcePasswordChangeController::save(const QString& newPassword, QObject* context) {
    Authentication* authentication = container_.read(authenticationProvider);
    if (!authentication || !authentication->currentUser())
        return QtFuture::makeReadyFuture(FailureOr<QString>(ServerFailure(QStringLiteral("Exception: Not signed in"))));
    // The uid is copied before the asynchronous call, so the change is recorded for the account
    // that started the save.
    const QString uid = authentication->currentUser()->uid;
    return authentication->updatePasswordAsync(newPassword).then(context, [this, uid](PlatformResult<void> changed) {
        if (!changed) return FailureOr<QString>(failureOf(changed.error()));
        return recordChange(uid);
    });
}

FailureOr<QString> ForcePasswordChangeController::recordChange(const QString& uid) {
    auto service = container_.read(tenantLifecycleServiceProvider);
    if (!service) return ServerFailure(QStringLiteral("The document database is not open"));
    // The notifiers below are reached only once the service has recorded the change, so a failure
    // here leaves the in-memory state as it was.
    if (auto recorded = service->markPasswordChanged(uid); !recorded) return recorded.failure();
    container_.notifier(tenantContextProvider).setMustChangePassword();
    container_.notifier(authProvider).recordPasswordChanged();

    const AuthState auth = container_.read(authProvider);
    return auth.user() ? AppRoutes::homeForRole(*auth.user()) : fallbackHome;
}

} // namespace morvik
