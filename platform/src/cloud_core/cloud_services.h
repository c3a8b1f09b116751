#pragma once

#include "morvik/platform/authentication.h"
#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

#include <memory>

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

// The plugins (plugins::cloudCore, plugins::authentication, plugins::fileStorage) over a cloud. The
// cloud needs none of the project's options: where it lies is its own setting.
std::shared_ptr<CloudCorePlugin> cloudCorePluginOver(std::shared_ptr<CloudServices> cloud);
std::shared_ptr<AuthenticationPlugin> authenticationPluginOver(std::shared_ptr<CloudServices> cloud);
std::shared_ptr<FileStoragePlugin> fileStoragePluginOver(std::shared_ptr<CloudServices> cloud);

// "failed-precondition": the cloud app is used before it was initialised.
PlatformError cloudNotInitialized();

} // namespace morvik
