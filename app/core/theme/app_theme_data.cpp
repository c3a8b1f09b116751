/*
 * Turns a text role into a size, weight and letter spacing, and those into an Inter font.
 * AppThemeData::font chains the two: textStyle looks the role up in a fixed table and interFont
 * builds the QFont from the row.
 */
#include "app/core/theme/app_theme_data.h"

#include "app/core/theme/app_fonts.h"

namespace morvik {

QFont interFont(const TextStyle& style) {
    QFont font(QString::fromLatin1(AppFonts::interFamily));
    font.setPixelSize(style.pixelSize);
    // QFont::Weight counts on the same 100 to 900 scale, so the number needs only a cast.
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    if (style.letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

TextStyle AppThemeData::textStyle(TextRole role) const {
    // The toolkit's default type scale; the colour is the theme's text colour throughout.
    switch (role) {
    case TextRole::displayLarge:
        return {57, 400, -0.25};
    case TextRole::displayMedium:
        return {45, 400, 0};
    case TextRole::displaySmall:
        return {36, 400, 0};
    case TextRole::headlineLarge:
        return {32, 400, 0};
    case TextRole::headlineMedium:
        return {28, 400, 0};
    case TextRole::headlineSmall:
        return {24, 400, 0};
    case TextRole::titleLarge:
        return {22, 400, 0};
    case TextRole::titleMedium:
        return {16, 500, 0.15};
    case TextRole::titleSmall:
        return {14, 500, 0.1};
    case TextRole::bodyLarge:
        return {16, 400, 0.5};
    case TextRole::bodyMedium:
        return {14, 400, 0.25};
    case TextRole::bodySmall:
        return {12, 400, 0.4};
    case TextRole::labelLarge:
        return {14, 500, 0.1};
    case TextRole::labelMedium:
        return {12, 500, 0.5};
    case TextRole::labelSmall:
        return {11, 500, 0.5};
    }
    // Reached only by a value outside the enumeration, such as a cast integer, which gets the
    // bodyMedium style.
    return {14, 400, 0.25};
}

} // namespace morvik
