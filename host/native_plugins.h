#pragma once

namespace morvik {

class PluginRegistry;

// Registers the native plugins into the registry the application reads, in their fixed order. A
// plugin whose service this build does not have is registered as unavailable and says so when asked.
void RegisterNativePlugins(PluginRegistry& registry);

} // namespace morvik
