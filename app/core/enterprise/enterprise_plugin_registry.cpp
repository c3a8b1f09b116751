/*
 * Keeps plugins by id, sharing their ownership with callers.
 */
#include "app/core/enterprise/enterprise_plugin_registry.h"

namespace morvik::enterprise {

void PluginRegistry::registerPlugin(std::shared_ptr<ErpPlugin> plugin) {
    if (!plugin) return;
    // The id is read before the move, which leaves plugin null.
    const QString id = plugin->id();
    plugins_[id] = std::move(plugin);
}

// Gives null for an unknown id.
std::shared_ptr<ErpPlugin> PluginRegistry::plugin(const QString& id) const {
    const auto it = plugins_.find(id);
    return it == plugins_.end() ? nullptr : it->second;
}

} // namespace morvik::enterprise
