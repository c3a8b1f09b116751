/*
 * Holds one plugin registry pointer for the whole process, null until set; a later call replaces
 * it.
 */
#include "app/core/platform/platform_providers.h"

namespace morvik {

namespace {
PluginRegistry*& processPlugins() {
    static PluginRegistry* plugins = nullptr;
    return plugins;
}
} // namespace

void setApplicationPlugins(PluginRegistry* plugins) { processPlugins() = plugins; }

PluginRegistry* applicationPlugins() { return processPlugins(); }

} // namespace morvik
