/*
 * Swaps the application-wide font for the theme's body font and puts the saved one back on
 * destruction.
 */
#include "support/scoped_program_font.h"

#include "app/core/theme/app_fonts.h"
#include "app/core/theme/app_theme.h"

#include <QtWidgets/QApplication>

namespace morvik::testing {

ScopedProgramFont::ScopedProgramFont() : previous_(QApplication::font()) {
    AppFonts::ensureLoaded();
    QApplication::setFont(AppTheme::lightTheme().font(TextRole::bodyMedium));
}

// Nested objects must end in reverse order, since each restores the font it found.
ScopedProgramFont::~ScopedProgramFont() {
    QApplication::setFont(previous_);
}

} // namespace morvik::testing
