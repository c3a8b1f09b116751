/*
 * Reads and writes preferences through the bound store, adding the key prefix on the way, and
 * gives typed getters their key and default. Binding decides the behaviour: until it happens, or
 * with no store, boolean reads return the fallback and boolean writes have no effect. Text reads
 * differ, since they go on to native storage even when nothing is bound.
 */
#include "app/core/desktop/desktop_preferences.h"

#include "app/core/desktop/native_storage_provider.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/utils/json.h"

namespace morvik {

bool DesktopPreferences::getBool(const QString& key, bool fallback) const {
    if (!bound_) return fallback;
    return bound_->getBool(storeKey(key)).value_or(fallback);
}

FailureOr<void> DesktopPreferences::setBool(const QString& key, bool value) {
    // Reports success although nothing is stored, so a caller cannot tell from the result that the
    // value was kept.
    if (!bound_) return {};
    return bound_->setBool(storeKey(key), value);
}

QString DesktopPreferences::getString(const QString& key, const QString& fallback) const {
    if (bound_) {
        if (auto text = bound_->getString(storeKey(key))) return *text;
    }
    // Native storage is asked for the bare key: "shortcuts.overrides" here,
    // "desktop.prefs.shortcuts.overrides" in the store above.
    return storage_.getString(key).value_or(fallback);
}

bool DesktopPreferences::launchOnLogin() const {
    return getBool(QStringLiteral("startup.launchOnLogin"), false);
}

bool DesktopPreferences::restoreSession() const {
    return getBool(QStringLiteral("startup.restoreSession"), true);
}

bool DesktopPreferences::closeToTray() const {
    return getBool(QStringLiteral("window.closeToTray"), false);
}

bool DesktopPreferences::notificationsEnabled() const {
    return getBool(QStringLiteral("notifications.enabled"), true);
}

bool DesktopPreferences::reminderNotifications() const {
    return getBool(QStringLiteral("notifications.reminders"), true);
}

bool DesktopPreferences::backupNotifications() const {
    return getBool(QStringLiteral("notifications.backup"), true);
}

bool DesktopPreferences::syncNotifications() const {
    return getBool(QStringLiteral("notifications.sync"), true);
}

ShortcutOverrides DesktopPreferences::shortcutOverrides() const {
    const QByteArray text = getString(QStringLiteral("shortcuts.overrides"), QStringLiteral("{}")).toUtf8();
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // not an object and so ends as an empty list.
    const Json value = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    ShortcutOverrides overrides;
    if (!value.is_object()) return overrides;
    for (const auto& [id, accelerator] : value.items())
        overrides.emplace_back(fromStd(id), jsonValueText(accelerator));
    return overrides;
}

FailureOr<void> DesktopPreferences::setLaunchOnLogin() {
    return setBool(QStringLiteral("startup.launchOnLogin"), true);
}

} // namespace morvik
