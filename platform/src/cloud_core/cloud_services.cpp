/*
 * Adapts one CloudServices object to three plugin interfaces and keeps the sign-in clients of its
 * app instances. Each adapter shares ownership of the cloud and forwards to it, so plugins made
 * over the same cloud see the same state. CloudAppInstances makes clients on demand over one
 * sign-in service, which start() has to supply first.
 */
#include "cloud_core/cloud_services.h"

#include "cloud_core/ready_future.h"

namespace morvik {

namespace {

class CloudServicesCore final : public CloudCorePlugin {
public:
    explicit CloudServicesCore(std::shared_ptr<CloudServices> cloud) : cloud_(std::move(cloud)) {}

    // The cloud opens on the calling thread, before the future is made from its result.
    QFuture<void> initializeApp(const CloudProjectOptions&) override { return finishedFuture(cloud_->initialize()); }
    int initializedAppCount() const override { return cloud_->appCount(); }

private:
    std::shared_ptr<CloudServices> cloud_;
};

class CloudServicesAuthentication final : public AuthenticationPlugin {
public:
    explicit CloudServicesAuthentication(std::shared_ptr<CloudServices> cloud) : cloud_(std::move(cloud)) {}

    PlatformResult<Authentication*> instance(const QString& appName) override {
        return cloud_->authentication(appName);
    }

private:
    std::shared_ptr<CloudServices> cloud_;
};

class CloudServicesFileStorage final : public FileStoragePlugin {
public:
    explicit CloudServicesFileStorage(std::shared_ptr<CloudServices> cloud) : cloud_(std::move(cloud)) {}

    PlatformResult<FileStorage*> storage() override { return cloud_->fileStorage(); }

private:
    std::shared_ptr<CloudServices> cloud_;
};

} // namespace

std::shared_ptr<CloudCorePlugin> cloudCorePluginOver(std::shared_ptr<CloudServices> cloud) {
    return std::make_shared<CloudServicesCore>(std::move(cloud));
}

std::shared_ptr<AuthenticationPlugin> authenticationPluginOver(std::shared_ptr<CloudServices> cloud) {
    return std::make_shared<CloudServicesAuthentication>(std::move(cloud));
}

std::shared_ptr<FileStoragePlugin> fileStoragePluginOver(std::shared_ptr<CloudServices> cloud) {
    return std::make_shared<CloudServicesFileStorage>(std::move(cloud));
}

void CloudAppInstances::start(std::shared_ptr<AuthenticationBackend> service, TokenStoreMaker defaultTokens,
                              UserFollower follow) {
    service_ = std::move(service);
    defaultTokens_ = std::move(defaultTokens);
    // Making the default instance reads both members set above. The result is dereferenced
    // unchecked because instance() fails only without a service, so `service` must not be null.
    Authentication* defaultInstance = *instance(QString::fromLatin1(AuthenticationPlugin::defaultAppName));
    // The signal reports later changes only, so the user already there is passed on by hand. The
    // connection has no context object and lasts as long as the client, so whatever `follow`
    // captures must live that long.
    QObject::connect(defaultInstance, &Authentication::userChanged, follow);
    follow(defaultInstance->currentUser());
}

PlatformResult<Authentication*> CloudAppInstances::instance(const QString& appName) {
    if (!service_) return cloudNotInitialized();
    auto found = instances_.find(appName);
    if (found == instances_.end()) {
        std::unique_ptr<SessionTokenStore> tokenStore;
        if (appName == QLatin1String(AuthenticationPlugin::defaultAppName)) tokenStore = defaultTokens_();
        found = instances_.emplace(appName, std::make_unique<Authentication>(appName, service_, std::move(tokenStore)))
                    .first;
    }
    // The map keeps ownership and drops no entry, so the pointer stays valid for the life of this
    // object.
    return found->second.get();
}

PlatformError cloudNotInitialized() {
    return PlatformError(errorCodes::failedPrecondition,
                         QStringLiteral("The cloud app has not been initialised (initializeApp first)"));
}

} // namespace morvik
