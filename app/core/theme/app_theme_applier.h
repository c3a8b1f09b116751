#pragma once

#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/appearance_settings.h"

class QWidget;

namespace morvik {

// Puts a theme in force for the whole application.
class AppThemeApplier {
public:
    static constexpr int changeDurationMs = 200;

    // The Fusion style (it paints the palette alike on every platform), the theme's palette and style
    // sheet, and Inter as the application font; the painted components follow through ActiveTheme.
    // Applying the theme already in force does nothing. When `root` is visible and animations are on,
    // the previous look fades out over it in 200 ms.
    static void apply(const AppThemeData& theme, QWidget* root = nullptr);

    // The light or dark theme of a mode; system follows the platform's preference.
    static AppThemeData themeFor(ThemeMode mode);
    // Whether the platform prefers dark, as it was before the application put its own palette in force.
    static bool systemPrefersDark();
};

} // namespace morvik
