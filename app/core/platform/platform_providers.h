#pragma once

#include "app/core/state/provider_container.h"

namespace morvik {

class PluginRegistry;

// The plugins the host registered for this process (set once by the entry routine). Tests override
// `pluginRegistryProvider` with a registry of their own.
void setApplicationPlugins(PluginRegistry* plugins);
PluginRegistry* applicationPlugins();

inline const auto pluginRegistryProvider =
    Provider<PluginRegistry*>([](Ref&) { return applicationPlugins(); }, "pluginRegistryProvider");

} // namespace morvik
