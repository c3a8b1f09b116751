#pragma once

#include "app/core/theme/app_theme_data.h"

namespace morvik {

// The application's two themes, built around the gold accent. Stateless: each call builds the theme anew.
class AppTheme {
public:
    // The gold that marks a highlighted element in both themes.
    static QColor gold() { return QColor::fromRgba(0xFFD4AF37); }

    static AppThemeData lightTheme();
    static AppThemeData darkTheme();
};

} // namespace morvik
