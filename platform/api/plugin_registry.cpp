/*
 * Keeps one entry per plugin name, holding either the plugin or the reason it is unavailable. Both
 * registration methods go through the same find-or-append step, so the latest registration of a
 * name wins, while the queries only look entries up and never add one.
 */
#include "morvik/platform/plugin_registry.h"

namespace morvik {

void PluginRegistry::registerPlugin(const QString& name, std::shared_ptr<Plugin> plugin) {
    Entry& entry = entryFor(name);
    entry.plugin = std::move(plugin);
    entry.unavailableReason.clear();
}

void PluginRegistry::registerUnavailable(const QString& name, const QString& reason) {
    Entry& entry = entryFor(name);
    entry.plugin.reset();
    entry.unavailableReason = reason;
}

QStringList PluginRegistry::registrationOrder() const {
    QStringList names;
    for (const auto& entry : entries_)
        names << entry.name;
    return names;
}

bool PluginRegistry::isRegistered(const QString& name) const {
    return find(name) != nullptr;
}

bool PluginRegistry::isAvailable(const QString& name) const {
    const Entry* entry = find(name);
    return entry && entry->plugin;
}

// An empty text means the plugin is available; an unknown name and a registered name without a
// plugin get different messages.
QString PluginRegistry::unavailableReason(const QString& name) const {
    const Entry* entry = find(name);
    if (!entry) return QStringLiteral("Plugin \"%1\" is not registered").arg(name);
    if (!entry->plugin) return QStringLiteral("Plugin \"%1\" is not available: %2").arg(name, entry->unavailableReason);
    return {};
}

const PluginRegistry::Entry* PluginRegistry::find(const QString& name) const {
    for (const auto& entry : entries_)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A repeated name reuses its entry and so keeps its first place in registrationOrder():
// registering a, b, then a again still gives a, b.
PluginRegistry::Entry& PluginRegistry::entryFor(const QString& name) {
    for (auto& entry : entries_)
        if (entry.name == name) return entry;
    entries_.push_back(Entry{name, nullptr, {}});
    return entries_.back();
}

} // namespace morvik
