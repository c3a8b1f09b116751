/*
 * Looks the printing plugin up in the registry from pluginRegistryProvider, so an override there
 * also decides what is found here; without a registry the lookup is skipped.
 */
#include "app/core/plugins/printing_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/printing_plugin.h"

namespace morvik {

const Provider<std::shared_ptr<PrintingPlugin>> printingPluginProvider(
    [](Ref& ref) -> std::shared_ptr<PrintingPlugin> {
        PluginRegistry* registry = ref.watch(pluginRegistryProvider);
        return registry ? registry->get<PrintingPlugin>(plugins::printing) : nullptr;
    },
    "printingPluginProvider");

} // namespace morvik
