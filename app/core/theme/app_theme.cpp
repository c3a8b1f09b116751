/*
 * Builds the light and dark themes as plain values from one small set of shared colours, text
 * styles and button shapes. Each builder fills the colour scheme first, then the component styles,
 * the status colours and the page transition. Many component styles are filled by position, so
 * their values must stay in the order in which the fields are declared.
 */
#include "app/core/theme/app_theme.h"

namespace morvik {

namespace {

// Reads 0xAARRGGBB and keeps the alpha, which the QColor(QRgb) constructor would ignore:
// 0x33D4AF37 gets alpha 0x33, 51 of 255, or 20 %.
QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

// These colours are initialised at run time during program start, so no other file's static
// initialiser may build a theme: it could run before them.
const QColor white = argb(0xFFFFFFFF);
const QColor black = argb(0xFF000000);
const QColor goldAccent = argb(0xFFD4AF37);
const QColor deepGold = argb(0xFFB8941F);
const QColor translucentGold = argb(0x33D4AF37); // the gold at 20 %: the dark theme's outlines
const QColor errorRed = argb(0xFFEF4444);

constexpr TextStyle bold14{14, 700, 0};
constexpr TextStyle semiBold14{14, 600, 0};
constexpr TextStyle medium12{12, 500, 0};
constexpr TextStyle bold18{18, 700, 0};

// Chosen when the program is compiled: macOS, iOS and Android slide, every other platform fades.
PageTransition platformPageTransition() {
#if defined(Q_OS_MACOS) || defined(Q_OS_IOS) || defined(Q_OS_ANDROID)
    return PageTransition::horizontalSlide;
#else
    return PageTransition::fadeUpwards;
#endif
}

// What both themes share: the filled gold button and the shapes.
ButtonStyle filledButton() {
    // QColor() is an invalid colour and stands for no outline, which goes with the width 0 after
    // it.
    return {goldAccent, black, QColor(), 0, QSize(120, 48), QSize(24, 12), 12, 2, bold14};
}

ButtonStyle outlinedButton(const QColor& color) {
    // The one colour serves both text and outline. Qt::transparent is a valid colour with alpha 0,
    // unlike the invalid QColor() used where there is no outline.
    return {QColor(Qt::transparent), color, color, 1.5, QSize(120, 48), QSize(24, 12), 12, 0, semiBold14};
}

ButtonStyle textButton(const QColor& color) {
    // Has neither fill nor outline, and a smaller minimum size and padding than the other two
    // buttons.
    return {QColor(Qt::transparent), color, QColor(), 0, QSize(64, 40), QSize(12, 8), 12, 0, semiBold14};
}

} // namespace

// Uses the deeper gold for primary, outlined and text buttons, while the filled button and the
// focused input border keep the brighter accent shared with the dark theme.
AppThemeData AppTheme::lightTheme() {
    AppThemeData theme;
    theme.dark = false;
    ColorScheme& c = theme.colors;
    c.primary = deepGold;
    c.onPrimary = white;
    c.primaryContainer = argb(0xFFF5EBD0);
    c.onPrimaryContainer = argb(0xFF3D2E00);
    c.secondary = argb(0xFF1B2A4A);
    c.onSecondary = white;
    c.secondaryContainer = argb(0xFFE8EEF8);
    c.onSecondaryContainer = argb(0xFF1B2A4A);
    c.tertiary = goldAccent;
    c.error = errorRed;
    c.onError = white;
    c.surface = white;
    c.onSurface = argb(0xFF0F172A);
    c.surfaceContainerLowest = argb(0xFFF6F7FB);
    c.surfaceContainerLow = argb(0xFFF0F2F7);
    c.surfaceContainer = white;
    c.surfaceContainerHigh = argb(0xFFE8EBF2);
    c.surfaceContainerHighest = argb(0xFFE8EBF2);
    c.onSurfaceVariant = argb(0xFF475569);
    c.outline = argb(0xFFE2E8F0);
    c.outlineVariant = argb(0xFFCBD5E1);
    c.shadow = black;
    c.scrim = black;
    c.background = white;
    c.onBackground = black;
    theme.scaffoldBackground = argb(0xFFF6F7FB);
    theme.textColor = argb(0xFF0F172A);

    theme.card = {white, argb(0xFFE2E8F0), 16, 1};
    // The input style is set field by field, so whatever is not named here keeps its default.
    theme.input.fill = argb(0xFFF0F2F7);
    theme.input.border = argb(0xFFE2E8F0);
    theme.input.label = argb(0xFF475569);
    theme.input.hint = argb(0xFF94A3B8);
    theme.input.focusedBorder = goldAccent;
    theme.input.errorBorder = errorRed;
    theme.filledButton = filledButton();
    theme.outlinedButton = outlinedButton(deepGold);
    theme.textButton = textButton(deepGold);
    theme.appBar = {white, argb(0xFF0F172A), argb(0xFF1B2A4A), argb(0xFF0F172A), bold18};
    theme.dialog = {white, QColor(), 0, 20, 16};
    theme.chip = {argb(0xFFF0F2F7), argb(0xFFF5EBD0), argb(0xFFE2E8F0), argb(0xFF0F172A), 20, medium12};
    theme.navigationRail = {white, deepGold, argb(0xFF94A3B8), 24, 22};
    theme.snackBar = {argb(0xFF1B2A4A), white, QColor(), 0, 12};
    theme.divider = {argb(0xFFE2E8F0), 1};

    // Each soft colour is its strong colour at 10 %.
    const QColor green = argb(0xFF22C55E), red = argb(0xFFEF4444), amber = argb(0xFFF59E0B);
    // Takes its colour by value, so the strong one stays opaque; 0x1A is 26 of 255, about 10 %.
    const auto soft = [](QColor strong) {
        strong.setAlpha(0x1A);
        return strong;
    };
    // Twelve colours by position, as strong and soft pairs: green, red, amber, then the same three
    // again. A value added or left out would shift all that follow.
    theme.erp = {green, soft(green), red, soft(red), amber, soft(amber),
                 green, soft(green), red, soft(red), amber, soft(amber)};
    theme.pageTransition = platformPageTransition();
    return theme;
}

// Sets the same fields as the light theme; a field added to one builder needs its counterpart
// here, or this theme silently keeps the default.
AppThemeData AppTheme::darkTheme() {
    AppThemeData theme;
    theme.dark = true;
    ColorScheme& c = theme.colors;
    c.primary = goldAccent;
    c.onPrimary = black;
    c.primaryContainer = argb(0xFF1A2332);
    c.onPrimaryContainer = white;
    c.secondary = argb(0xFFE8C96A);
    c.onSecondary = black;
    c.secondaryContainer = argb(0xFF1A2332);
    c.onSecondaryContainer = white;
    c.tertiary = translucentGold;
    c.error = errorRed;
    c.onError = white;
    c.surface = argb(0xFF1A2332);
    c.onSurface = argb(0xFFF8FAFC);
    c.surfaceContainerLowest = argb(0xFF0B1220);
    c.surfaceContainerLow = argb(0xFF111827);
    c.surfaceContainer = argb(0xFF1A2332);
    c.surfaceContainerHigh = argb(0xFF243044);
    c.surfaceContainerHighest = argb(0xFF243044);
    c.onSurfaceVariant = argb(0xFFB8C0D0);
    // Being translucent, the outline takes on what lies beneath it: over the surface 0x1A2332 its
    // red is 0.2 × 212 + 0.8 × 26, about 63, which gives roughly 0x3F3F33.
    c.outline = translucentGold;
    c.outlineVariant = translucentGold;
    c.shadow = argb(0x73000000); // 45 % black
    c.scrim = argb(0x8A000000);  // 54 % black
    c.background = argb(0xFF121212);
    c.onBackground = white;
    theme.scaffoldBackground = argb(0xFF0B1220);
    theme.textColor = argb(0xFFF8FAFC);

    theme.card = {argb(0xFF1A2332), translucentGold, 16, 1};
    theme.input.fill = argb(0xFF111827);
    theme.input.border = translucentGold;
    theme.input.label = argb(0xFFB8C0D0);
    theme.input.hint = argb(0xFF8B95A8);
    theme.input.focusedBorder = goldAccent;
    theme.input.errorBorder = errorRed;
    theme.filledButton = filledButton();
    theme.outlinedButton = outlinedButton(goldAccent);
    theme.textButton = textButton(argb(0xFFE8C96A));
    theme.appBar = {argb(0xFF111827), white, goldAccent, goldAccent, bold18};
    // Dialogs get an outline of width 1 here, as does the snack bar below; the light theme passes
    // no colour and width 0 for both.
    theme.dialog = {argb(0xFF1A2332), translucentGold, 1, 20, 24};
    theme.chip = {argb(0xFF111827), translucentGold, goldAccent, white, 20, medium12};
    theme.navigationRail = {argb(0xFF111827), goldAccent, argb(0xFFB8C0D0), 24, 22};
    theme.snackBar = {argb(0xFF243044), white, goldAccent, 1, 12};
    theme.divider = {translucentGold, 1};

    // Same pair order as in the light theme, but each soft colour is an opaque dark shade written
    // out rather than the strong one at 10 %. The second three differ from the first: a lighter
    // green, the same red, and purple in place of amber.
    theme.erp = {argb(0xFF66BB6A), argb(0xFF1B5E20), argb(0xFFEF5350), argb(0xFF7F0000),
                 argb(0xFFFFCA28), argb(0xFF6D4C00), argb(0xFF81C784), argb(0xFF1B5E20),
                 argb(0xFFEF5350), argb(0xFF7F0000), argb(0xFFCE93D8), argb(0xFF4A148C)};
    theme.pageTransition = platformPageTransition();
    return theme;
}

} // namespace morvik
