#pragma once

#include "cloud_core/console_line.h"

#include <QtCore/QString>

class QWidget;

namespace morvik {

class PluginRegistry;

// Registers the native plugins into the registry the application reads, in their fixed order, with
// the cloud that the setting MORVIK_CLOUD names (unset: the embedded cloud in `dataFolder`; a
// PostgreSQL URI: that server's shared cloud, this desk's part of it in `dataFolder`), the window
// manager over `mainWindow` and the tray icon's asset paths looked up in `assetsFolder`. A plugin whose
// service this build does not have is registered as unavailable and says so when asked. A refused
// setting is written as one line naming it to `writeLine`, and the cloud's plugins are registered as
// unavailable for that reason: the program starts and works offline.
void RegisterNativePlugins(PluginRegistry& registry, const QString& dataFolder, QWidget* mainWindow,
                           const QString& assetsFolder,
                           const ConsoleLineWriter& writeLine = standardOutputLineWriter());

} // namespace morvik
