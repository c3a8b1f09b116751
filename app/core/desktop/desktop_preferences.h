#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

namespace morvik {

class NativeStorageProvider;
class PreferencesStore;

// Shortcut id to accelerator text, in stored order.
using ShortcutOverrides = std::vector<std::pair<QString, QString>>;

// The user's desktop preferences under "desktop.prefs." keys of the preferences store. Every read has
// a default, which it gives when the key is absent, holds another type, or there is no store.
class DesktopPreferences {
public:
    static constexpr const char* keyPrefix = "desktop.prefs.";

    // `store` is null when the preferences store could not be opened.
    DesktopPreferences(const NativeStorageProvider& storage, PreferencesStore* store)
        : storage_(storage), store_(store) {}

    // Binds the store. Before this, reads give their defaults and writes do nothing.
    void initialize() { bound_ = store_; }

    bool getBool(const QString& key, bool fallback) const;
    FailureOr<void> setBool(const QString& key, bool value);
    // The preference's text; else the text native storage holds under the same key; else `fallback`.
    QString getString(const QString& key, const QString& fallback) const;

    bool launchOnLogin() const;
    bool restoreSession() const;
    bool closeToTray() const;
    bool notificationsEnabled() const;
    bool reminderNotifications() const;
    bool backupNotifications() const;
    bool syncNotifications() const;
    // The stored JSON object of overrides, each value as text; empty when it is not a JSON object.
    ShortcutOverrides shortcutOverrides() const;

    FailureOr<void> setLaunchOnLogin();

    static QString storeKey(const QString& key) { return QString::fromLatin1(keyPrefix) + key; }

private:
    const NativeStorageProvider& storage_;
    PreferencesStore* store_;
    PreferencesStore* bound_ = nullptr;
};

} // namespace morvik
