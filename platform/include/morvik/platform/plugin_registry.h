#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik {

// A native service the host provides to the application.
class Plugin {
public:
    virtual ~Plugin() = default;
};

// The plugins the host registered, in registration order. A plugin whose service is not part of this
// build is registered as unavailable: the application can ask for it and is told why it is missing.
class PluginRegistry {
public:
    PluginRegistry() = default;
    PluginRegistry(const PluginRegistry&) = delete;
    PluginRegistry& operator=(const PluginRegistry&) = delete;

    // Registers (or replaces, keeping its place) the plugin under its registration name.
    void registerPlugin(const QString& name, std::shared_ptr<Plugin> plugin);
    void registerUnavailable(const QString& name, const QString& reason);

    QStringList registrationOrder() const;
    bool isRegistered(const QString& name) const;
    bool isAvailable(const QString& name) const;

    // The plugin as the interface the caller expects, or null when it is missing, unavailable or of
    // another interface.
    template <class T> std::shared_ptr<T> get(const QString& name) const {
        const Entry* entry = find(name);
        return entry ? std::dynamic_pointer_cast<T>(entry->plugin) : nullptr;
    }

    // Why `get` gives null for this name, or an empty text when the plugin is there.
    QString unavailableReason(const QString& name) const;

private:
    struct Entry {
        QString name;
        std::shared_ptr<Plugin> plugin;
        QString unavailableReason;
    };

    const Entry* find(const QString& name) const;
    Entry& entryFor(const QString& name);

    std::vector<Entry> entries_;
};

} // namespace morvik
