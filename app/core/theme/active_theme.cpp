/*
 * Keeps the one theme the whole program paints with and signals its listeners when a different one
 * replaces it.
 */
#include "app/core/theme/active_theme.h"

#include "app/core/theme/app_theme.h"

namespace morvik {

ActiveTheme::ActiveTheme() : theme_(AppTheme::darkTheme()) {}

ActiveTheme& ActiveTheme::instance() {
    static ActiveTheme active;
    return active;
}

bool ActiveTheme::setTheme(const AppThemeData& theme) {
    if (theme == theme_) return false;
    theme_ = theme;
    // Emitted after the assignment, so a slot that reads data() already gets the new theme.
    Q_EMIT changed();
    return true;
}

} // namespace morvik
