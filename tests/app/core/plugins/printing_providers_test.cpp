/*
 * Checks that printingPluginProvider gives null with no registry and with printing marked
 * unavailable, and gives the registered plugin itself once there is one.
 */
#include "app/core/plugins/printing_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "support/memory_printing_plugin.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(PrintingPluginProvider, GivesTheHostsPrintDialogWhenItHasOne) {
    PluginRegistry registry;
    {
        ProviderContainer container;
        EXPECT_EQ(container.read(printingPluginProvider), nullptr) << "no registry";
    }
    registry.registerUnavailable(plugins::printing, QStringLiteral("this build does not include it yet"));
    {
        // The override passes the registry's address, so registry is declared ahead of the
        // containers and outlives them.
        ProviderContainer container({pluginRegistryProvider.overrideWithValue(&registry)});
        EXPECT_EQ(container.read(printingPluginProvider), nullptr) << "unavailable";
    }
    const auto printing = std::make_shared<testing::MemoryPrintingPlugin>();
    // This uses the name marked unavailable above, so a real plugin has to replace that mark.
    registry.registerPlugin(plugins::printing, printing);
    ProviderContainer container({pluginRegistryProvider.overrideWithValue(&registry)});
    EXPECT_EQ(container.read(printingPluginProvider), printing);
}

} // namespace
} // namespace morvik
