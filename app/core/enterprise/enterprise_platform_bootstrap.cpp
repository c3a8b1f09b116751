/*
 * Runs the enterprise start as one fixed sequence and remembers when it has succeeded. The
 * services are held by reference and must outlive the bootstrap. Only the two device steps can end
 * the start with a failure; loading the configuration and the audit trail reports nothing back.
 */
#include "app/core/enterprise/enterprise_platform_bootstrap.h"

#include "app/core/enterprise/configuration_center.h"
#include "app/core/enterprise/device_registry.h"
#include "app/core/enterprise/enterprise_audit_service.h"
#include "app/core/enterprise/enterprise_logger.h"
#include "app/core/enterprise/enterprise_plugin_registry.h"
#include "app/core/enterprise/enterprise_version.h"
#include "app/core/enterprise/startup_metrics.h"
#include "app/core/enterprise/storage_adapter_registry.h"
#include "app/core/enterprise/unified_notification_service.h"
#include "app/core/offline/platform_capabilities.h"

namespace morvik {

QString runningPlatformLabel() {
    switch (AppPlatform::kind()) {
    case AppPlatformKind::windows:
        return QStringLiteral("windows");
    case AppPlatformKind::linux:
        return QStringLiteral("linux");
    case AppPlatformKind::macos:
        return QStringLiteral("macos");
    case AppPlatformKind::other:
        break;
    }
    return QStringLiteral("unknown");
}

EnterprisePlatformBootstrap::EnterprisePlatformBootstrap(EnterprisePlatformServices services) : services_(services) {}

FailureOr<void> EnterprisePlatformBootstrap::ensureInitialized(const QString& platformLabel) {
    if (started_) return {};
    services_.metrics.mark(QStringLiteral("enterprise_platform_start"));
    // Comes before load, because the stored configuration may select a backend in this registry.
    services_.storage.registerFuturePlaceholders();
    services_.configuration.load();
    services_.notifications.initializeDefaults();
    // Running this again after a failed start just replaces the plugin of the same id.
    services_.plugins.registerPlugin(std::make_shared<enterprise::StubTransportPlugin>());
    // Must precede touch, which asks for the device without a label and would create a missing
    // record with the platform "unknown".
    if (auto device = services_.devices.currentDevice(platformLabel); !device) return device.failure();
    if (auto touched = services_.devices.touch(); !touched) return touched;
    services_.audit.ensureLoaded();

    // Reached only after both device steps succeed, so a failed attempt can be repeated in full.
    started_ = true;
    services_.metrics.mark(QStringLiteral("enterprise_platform_ready"));
    EnterpriseLogger::startup(QStringLiteral("enterprise platform ready"),
                              Json{{"version", enterpriseAppVersion},
                                   {"storage", toStd(storageBackendKindName(services_.storage.activeKind()))}});
    return {};
}

} // namespace morvik
