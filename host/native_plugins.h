#pragma once

#include <QtCore/QString>

namespace morvik {

class PluginRegistry;

// Registers the native plugins into the registry the application reads, in their fixed order, with
// the embedded cloud in `dataFolder`. A plugin whose service this build does not have is registered
// as unavailable and says so when asked.
void RegisterNativePlugins(PluginRegistry& registry, const QString& dataFolder);

} // namespace morvik
