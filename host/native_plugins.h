#pragma once

#include <QtCore/QString>

class QWidget;

namespace morvik {

class PluginRegistry;

// Registers the native plugins into the registry the application reads, in their fixed order, with
// the embedded cloud in `dataFolder`, the window manager over `mainWindow` and the tray icon's asset
// paths looked up in `assetsFolder`. A plugin whose service this build does not have is registered
// as unavailable and says so when asked.
void RegisterNativePlugins(PluginRegistry& registry, const QString& dataFolder, QWidget* mainWindow,
                           const QString& assetsFolder);

} // namespace morvik
