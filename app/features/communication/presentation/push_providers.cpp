/*
 * Assembles the push service from what the platform registry offers, leaving the push client unset
 * without a registry. The cloud app, sign-in and database are passed as functions, so each call
 * sees the present state.
 */
#include "app/features/communication/presentation/push_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"

#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/push_messaging.h"

namespace morvik {

std::shared_ptr<PushService> pushService(Ref& ref) {
    PluginRegistry* registry = ref.read(pluginRegistryProvider);
    PushServiceClients clients;
    if (registry) clients.push = registry->get<PushMessagingPlugin>(plugins::pushMessaging);
    // These functions keep the bare registry pointer, so the registry has to outlive the service.
    // Without a registry the answer is false.
    clients.cloudAppExists = [registry] {
        const auto core = registry ? registry->get<CloudCorePlugin>(plugins::cloudCore) : nullptr;
        return core && core->initializedAppCount() > 0;
    };
    clients.authentication = [registry] { return defaultAuthentication(registry); };
    clients.database = [registry] { return defaultDocumentDatabase(registry); };
    clients.clock = ref.read(clockProvider);
    return std::make_shared<PushService>(std::move(clients));
}

const Provider<std::shared_ptr<PushService>> pushServiceProvider(pushService, "pushServiceProvider");

} // namespace morvik
