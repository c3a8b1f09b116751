#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"
#include "morvik/platform/collection_names.h"

#include "app/features/tenant_console/data/secondary_auth_service.h"
#include "app/features/tenant_console/data/tenant_lifecycle_shared.h"
#include "app/features/tenant_console/domain/tenant_credential_factory.h"

#include "morvik/platform/authentication.h"

// The administrator's temporary password: its reset and the record of a completed change.
namespace morvik {

using namespace tenant_lifecycle;

QFuture<FailureOr<QString>> TenantLifecycleService::resetAdminPassword(const QString& tenantId) const {
    const auto ready = [](FailureOr<QString> answer) { return QtFuture::makeReadyFuture(std::move(answer)); };
    auto admin = prepareAdminPasswordReset(tenantId);
    if (!admin) return ready(admin.failure());
    if (!dependencies_.secondaryAuth) return ready(failureOf(noSignInService()));
    const QString email = admin->first;
    const QString adminUid = admin->second;
    const QString password = TenantCredentialFactory::temporaryPassword();
    Authentication* operatorAuthentication = dependencies_.operatorAuthentication;
    return operatorAuthentication->resetPasswordAsAdministratorAsync(adminUid, password)
        .then(operatorAuthentication,
              [ready, secondaryAuth = dependencies_.secondaryAuth, email, password](PlatformResult<void> reset) {
                  if (!reset) {
                      return ready(ServerFailure(QStringLiteral("Password reset failed: ") + reset.error().message()));
                  }
                  return secondaryAuth->verifySignIn(email, password).then([password](PlatformResult<void> works) {
                      if (!works) {
                          return FailureOr<QString>(ServerFailure(
                              QStringLiteral("The new password does not sign in: ") + works.error().message()));
                      }
                      return FailureOr<QString>(password);
                  });
              })
        .unwrap();
}

FailureOr<std::pair<QString, QString>>
TenantLifecycleService::prepareAdminPasswordReset(const QString& tenantId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    auto bootstrap = bootstrapOf(tenantId);
    if (!bootstrap) return bootstrap.failure();
    if (!*bootstrap) return ServerFailure(QStringLiteral("Bootstrap credentials missing"));
    const QString email = textField(**bootstrap, QStringLiteral("adminEmail"));
    if (email.isEmpty()) return ServerFailure(QStringLiteral("Admin email missing"));
    // The reset goes to the administrator's own account by its id: the e-mail alone may belong to an
    // account of someone else when the administrator's could not be created.
    const QString adminUid = textField(**bootstrap, QStringLiteral("adminUid"));
    if (adminUid.isEmpty()) return ServerFailure(QStringLiteral("Admin account missing"));

    // The change is asked for first, so that no moment exists where a new password is set but not required
    // to be changed. A temporary password kept by an older version goes: it no longer opens anything.
    const DocumentDatabase& db = *dependencies_.documents;
    WriteBatch flags = db.batch();
    flags.set(db.collection(collections::saasTenantBootstrap).doc(tenantId),
              {{"mustChangePassword", true},
               {"adminTempPassword", FieldValue::deleteField()},
               {"passwordResetNote", FieldValue::deleteField()},
               {"updatedAt", serverTime()}},
              SetOptions::merged());
    flags.set(db.collection(collections::users).doc(adminUid), {{"mustChangePassword", true}}, SetOptions::merged());
    if (auto written = flags.commit(); !written) return failureOf(written.error());
    return std::pair{email, adminUid};
}

FailureOr<void> TenantLifecycleService::markPasswordChanged(const QString& userId) const {
    return asFailureOr(
        dependencies_.documents->collection(collections::users)
            .doc(userId)
            .set({{"mustChangePassword", false}, {"passwordChangedAt", serverTime()}}, SetOptions::merged()));
}

} // namespace morvik
