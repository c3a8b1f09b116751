#pragma once

#include "morvik/platform/authentication.h"
#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace morvik {

// The services of one cloud as its plugins hand them out, whichever cloud it is (the embedded one of
// this machine, or a shared server). Until initialize() each refuses with "failed-precondition".
class CloudServices {
public:
    virtual ~CloudServices() = default;

    // Opens every backend (again a no-op once open) and signs the default instance back in when its
    // session was kept.
    virtual PlatformResult<void> initialize() = 0;
    // The default app and every named instance made since.
    virtual int appCount() const = 0;
    virtual PlatformResult<Authentication*> authentication(const QString& appName) = 0;
    virtual PlatformResult<FileStorage*> fileStorage() = 0;
};

// The sign-in clients of one cloud's app instances, each made on first use over the cloud's sign-in
// service. Only the default instance keeps its session across restarts, in the store the cloud makes
// for it, and only its user is the one the cloud's services act for.
class CloudAppInstances {
public:
    using TokenStoreMaker = std::function<std::unique_ptr<SessionTokenStore>()>;
    using UserFollower = std::function<void(const std::optional<AuthUser>&)>;

    // Makes the default instance and calls `follow` with its user now and at every change of it.
    void start(std::shared_ptr<AuthenticationBackend> service, TokenStoreMaker defaultTokens, UserFollower follow);
    // The default instance and every named one made since; 0 before start().
    int count() const { return static_cast<int>(instances_.size()); }
    // "failed-precondition" before start().
    PlatformResult<Authentication*> instance(const QString& appName);

private:
    std::shared_ptr<AuthenticationBackend> service_;
    TokenStoreMaker defaultTokens_;
    std::map<QString, std::unique_ptr<Authentication>> instances_;
};

// The plugins (plugins::cloudCore, plugins::authentication, plugins::fileStorage) over a cloud. The
// cloud needs none of the project's options: where it lies is its own setting.
std::shared_ptr<CloudCorePlugin> cloudCorePluginOver(std::shared_ptr<CloudServices> cloud);
std::shared_ptr<AuthenticationPlugin> authenticationPluginOver(std::shared_ptr<CloudServices> cloud);
std::shared_ptr<FileStoragePlugin> fileStoragePluginOver(std::shared_ptr<CloudServices> cloud);

// "failed-precondition": the cloud app is used before it was initialised.
PlatformError cloudNotInitialized();

} // namespace morvik
