#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

namespace morvik {

class ConfigurationCenter;
class DeviceRegistry;
class EnterpriseAuditService;
class StartupMetrics;
class StorageAdapterRegistry;
class UnifiedNotificationService;
namespace enterprise {
class PluginRegistry;
}

// The label of the platform this program runs on ("windows", "linux", "macos"; "unknown" elsewhere).
QString runningPlatformLabel();

// The services the enterprise platform start brings up.
struct EnterprisePlatformServices {
    StartupMetrics& metrics;
    StorageAdapterRegistry& storage;
    ConfigurationCenter& configuration;
    UnifiedNotificationService& notifications;
    enterprise::PluginRegistry& plugins;
    DeviceRegistry& devices;
    EnterpriseAuditService& audit;
};

// Starts the enterprise platform once per run, in a fixed order.
class EnterprisePlatformBootstrap {
public:
    explicit EnterprisePlatformBootstrap(EnterprisePlatformServices services);

    // Does nothing once started. A failing step ends the start with its failure and leaves the
    // platform not started, so a later call runs it again.
    FailureOr<void> ensureInitialized(const QString& platformLabel);

    bool isStarted() const { return started_; }

private:
    EnterprisePlatformServices services_;
    bool started_ = false;
};

} // namespace morvik
