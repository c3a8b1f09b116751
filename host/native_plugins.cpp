#include "host/native_plugins.h"

#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

namespace morvik {

namespace {

// Registered because the host registers them, never called by the application.
class SilentPlugin final : public Plugin {};

const QString notInThisBuild = QStringLiteral("this build does not include it yet");

} // namespace

void RegisterNativePlugins(PluginRegistry& registry) {
    for (const QString& name : plugins::nativeRegistrationOrder()) {
        if (name == plugins::appCheck || name == plugins::embeddedDatabase) {
            registry.registerPlugin(name, std::make_shared<SilentPlugin>());
        } else {
            registry.registerUnavailable(name, notInThisBuild);
        }
    }
    registry.registerUnavailable(plugins::analytics, notInThisBuild);
    registry.registerUnavailable(plugins::pushMessaging, notInThisBuild);
}

} // namespace morvik
