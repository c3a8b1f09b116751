#pragma once

#include "app/core/enterprise/configuration_center.h"
#include "app/core/enterprise/device_registry.h"
#include "app/core/enterprise/enterprise_audit_service.h"
#include "app/core/enterprise/enterprise_config.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"
#include "app/core/enterprise/enterprise_plugin_registry.h"
#include "app/core/enterprise/startup_metrics.h"
#include "app/core/enterprise/storage_adapter_registry.h"
#include "app/core/enterprise/unified_notification_service.h"
#include "app/core/state/provider.h"

#include <memory>

namespace morvik {

class Clock;

// The enterprise services of one run of the program over one preferences store, wired to each other,
// and the start that brings them up.
class EnterprisePlatform {
public:
    EnterprisePlatform(PreferencesOpener openPreferences, const Clock& clock);
    EnterprisePlatform(const EnterprisePlatform&) = delete;
    EnterprisePlatform& operator=(const EnterprisePlatform&) = delete;

    StartupMetrics metrics;
    EnterpriseConfig config;
    StorageAdapterRegistry storage;
    ConfigurationCenter configuration;
    UnifiedNotificationService notifications;
    enterprise::PluginRegistry plugins;
    DeviceRegistry devices;
    EnterpriseAuditService audit;
    EnterprisePlatformBootstrap bootstrap;
};

// The program's enterprise platform over the application's preferences and the system clock.
extern const Provider<std::shared_ptr<EnterprisePlatform>> enterprisePlatformProvider;

} // namespace morvik
