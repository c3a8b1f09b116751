#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

#include <functional>

namespace morvik {

class Authentication;

// Sign-in proofs on the second cloud app "MorvikTenantProvisioner", whose current user is its own: the
// operator signed in on the default app stays signed in. Every call leaves the second app signed out.
class SecondaryAuthService {
public:
    static inline const QString appName = QStringLiteral("MorvikTenantProvisioner");

    // Finds the second app's sign-in client by name, making it on first use.
    using InstanceLookup = std::function<PlatformResult<Authentication*>()>;

    explicit SecondaryAuthService(InstanceLookup instance);

    // Succeeds when the e-mail and password sign in (the second app is signed out again at once). The
    // password is checked off the event loop; the answer comes on the second app's client's thread.
    QFuture<PlatformResult<void>> verifySignIn(const QString& email, const QString& password) const;

private:
    PlatformResult<Authentication*> signedOutInstance() const;

    InstanceLookup instance_;
};

} // namespace morvik
