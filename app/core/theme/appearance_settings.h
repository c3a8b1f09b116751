#pragma once

#include <QtCore/QString>

namespace morvik {

// Which theme the application shows; `system` follows the platform's light or dark preference.
enum class ThemeMode { system, light, dark };

// The stored form: "system", "light" or "dark".
QString themeModeName(ThemeMode mode);
// The mode of a stored text; anything but exactly "light" or "system" (an absent value too) is dark.
ThemeMode themeModeFromName(const QString& name);

// The user's appearance, kept in the preferences store under the keys below.
struct AppearanceSettings {
    ThemeMode themeMode = ThemeMode::dark;
    bool goldMode = true;
    bool sidebarCollapsed = false;
    bool denseCards = false;
    bool animationsEnabled = true;

    bool operator==(const AppearanceSettings&) const = default;
};

namespace appearance_keys {
inline constexpr const char* themeMode = "appearance_theme_mode";
inline constexpr const char* goldMode = "appearance_gold_mode";
inline constexpr const char* sidebarCollapsed = "appearance_sidebar_collapsed";
inline constexpr const char* denseCards = "appearance_dense_cards";
inline constexpr const char* animations = "appearance_animations";
} // namespace appearance_keys

} // namespace morvik
