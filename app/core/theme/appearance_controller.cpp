/*
 * Keeps the appearance settings as notifier state and mirrors them in the preferences store. The
 * first state comes from build, which reads the store through readFrom and falls back to the
 * defaults. After that the setters go through changeField, which copies the state, replaces one
 * member and hands the copy to change; change publishes it and then calls writeTo. Store errors
 * derived from std::exception end as logged warnings, so neither starting up nor changing a
 * setting fails because of them.
 */
#include "app/core/theme/appearance_controller.h"

#include "app/core/plugins/preferences_providers.h"
#include "app/core/logging/app_log.h"
#include "app/core/state/provider_container.h"

#include <exception>

namespace morvik {

namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// A flag's stored value: absent gives the default; another type fails the whole load.
bool readFlag(const PreferencesStore& store, const char* name, bool fallback, bool& wrongType) {
    const QString flagKey = key(name);
    // An empty optional from getBool is taken as a wrong type below, so a missing key has to be
    // ruled out first.
    if (!store.containsKey(flagKey)) return fallback;
    const std::optional<bool> value = store.getBool(flagKey);
    // Set but not cleared, so one variable serves all four flags and is checked once at the end.
    // The fallback returned in this case is thrown away with the rest.
    if (!value) wrongType = true;
    return value.value_or(fallback);
}

} // namespace

std::optional<AppearanceSettings> AppearanceController::readFrom(const PreferencesStore& store) {
    AppearanceSettings settings;
    bool wrongType = false;
    const QString modeKey = key(appearance_keys::themeMode);
    if (store.containsKey(modeKey)) {
        const std::optional<QString> mode = store.getString(modeKey);
        if (!mode) return std::nullopt;
        settings.themeMode = themeModeFromName(*mode);
    }
    settings.goldMode = readFlag(store, appearance_keys::goldMode, settings.goldMode, wrongType);
    settings.sidebarCollapsed =
        readFlag(store, appearance_keys::sidebarCollapsed, settings.sidebarCollapsed, wrongType);
    settings.denseCards = readFlag(store, appearance_keys::denseCards, settings.denseCards, wrongType);
    settings.animationsEnabled = readFlag(store, appearance_keys::animations, settings.animationsEnabled, wrongType);
    // One bad key discards the good ones too: with "light" stored as the mode and text under the
    // dense cards key, build ends with the dark default.
    if (wrongType) return std::nullopt;
    return settings;
}

void AppearanceController::writeTo(PreferencesStore& store, const AppearanceSettings& settings) {
    // Each write reports its own failure on the console; the settings on screen stay as changed.
    (void)store.setString(key(appearance_keys::themeMode), themeModeName(settings.themeMode));
    (void)store.setBool(key(appearance_keys::goldMode), settings.goldMode);
    (void)store.setBool(key(appearance_keys::sidebarCollapsed), settings.sidebarCollapsed);
    (void)store.setBool(key(appearance_keys::denseCards), settings.denseCards);
    (void)store.setBool(key(appearance_keys::animations), settings.animationsEnabled);
}

AppearanceSettings AppearanceController::build(Ref& ref) {
    // The store answers at once, so the first settings published are the stored ones: the first frame
    // already shows the user's theme instead of switching from the default a moment later.
    try {
        // A null store gives the defaults without a warning. A store without any of the keys gives
        // them too, through readFrom, since an absent key is not an error.
        if (PreferencesStore* prefs = ref.read(preferencesStoreProvider)) {
            if (auto stored = readFrom(*prefs)) return *stored;
            AppLog::warn(QStringLiteral("Stored appearance settings are unreadable; using the defaults"),
                         Json::object(), QStringLiteral("appearance"));
        }
    } catch (const std::exception& error) {
        AppLog::warn(QStringLiteral("Preferences store unavailable; using the default appearance"),
                     Json{{"error", error.what()}}, QStringLiteral("appearance"));
    }
    return AppearanceSettings{};
}

void AppearanceController::setThemeMode(ThemeMode mode) {
    // The member and the value must have exactly the same type, because changeField deduces its
    // one type parameter from both.
    changeField(&AppearanceSettings::themeMode, mode);
}

void AppearanceController::setGoldMode(bool enabled) {
    changeField(&AppearanceSettings::goldMode, enabled);
}

void AppearanceController::setSidebarCollapsed(bool collapsed) {
    changeField(&AppearanceSettings::sidebarCollapsed, collapsed);
}

void AppearanceController::setDenseCards(bool dense) {
    changeField(&AppearanceSettings::denseCards, dense);
}

void AppearanceController::setAnimationsEnabled(bool enabled) {
    changeField(&AppearanceSettings::animationsEnabled, enabled);
}

void AppearanceController::toggleTheme() {
    setThemeMode(state().themeMode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark);
}

void AppearanceController::toggleSidebar() {
    setSidebarCollapsed(!state().sidebarCollapsed);
}

// The whole settings value is written, not just the changed field. The first change therefore also
// stores defaults for keys that were absent, and writes over a value of the wrong type that made
// the load fail.
void AppearanceController::change(AppearanceSettings next) {
    setState(next);
    try {
        // Without a store the change still holds in memory, but is gone at the next start.
        if (PreferencesStore* prefs = store()) writeTo(*prefs, state());
    } catch (const std::exception& error) {
        AppLog::warn(QStringLiteral("Appearance settings could not be stored"), Json{{"error", error.what()}},
                     QStringLiteral("appearance"));
    }
}

// Looked up for each change instead of being kept in a member, so no pointer to the store is held
// between changes. The result can be null.
PreferencesStore* AppearanceController::store() const {
    return ref().read(preferencesStoreProvider);
}

} // namespace morvik
