#include "app/features/tenant_console/data/secondary_auth_service.h"

#include "morvik/platform/authentication.h"

namespace morvik {

SecondaryAuthService::SecondaryAuthService(InstanceLookup instance) : instance_(std::move(instance)) {}

PlatformResult<Authentication*> SecondaryAuthService::signedOutInstance() const {
    auto instance = instance_();
    if (!instance) return instance.error();
    if ((*instance)->currentUser()) (void)(*instance)->signOut();
    return instance;
}

QFuture<PlatformResult<void>> SecondaryAuthService::verifySignIn(const QString& email, const QString& password) const {
    auto instance = signedOutInstance();
    if (!instance) return QtFuture::makeReadyFuture(PlatformResult<void>(instance.error()));
    Authentication* secondary = *instance;
    return secondary->signInWithEmailAndPasswordAsync(email.trimmed(), password)
        .then(secondary, [secondary](PlatformResult<AuthUser> signedIn) -> PlatformResult<void> {
            (void)secondary->signOut();
            if (!signedIn) return signedIn.error();
            return {};
        });
}

} // namespace morvik
