/*
 * Holds a whole theme as plain values: colours, a style struct per kind of component, and a lookup
 * from text role to font. AppThemeData keeps the structs by value, so copying a theme copies all
 * its settings. The structs compare with a defaulted operator==, so two themes are equal only when
 * every member is. Shapes and sizes mostly have defaults here, but a QColor starts out invalid, so
 * whoever builds a theme has to fill the colours in.
 */
#pragma once

#include "app/core/theme/erp_theme_extension.h"

#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QFont>

namespace morvik {

// The type scale of the text theme (sizes in logical pixels).
enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// Member order matters, because AppThemeData::textStyle fills the struct by position: {16, 500,
// 0.15} is size, weight, spacing.
struct TextStyle {
    int pixelSize = 14;
    int weight = 400; // 100 to 900
    double letterSpacing = 0;

    bool operator==(const TextStyle&) const = default;
};

// Inter at the style's size, weight and letter spacing.
QFont interFont(const TextStyle& style);

// An "on" colour goes on top of its partner: the palette, for one, shows highlighted text in
// onPrimary on primary.
struct ColorScheme {
    QColor primary, onPrimary;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary;
    QColor secondaryContainer, onSecondaryContainer;
    QColor tertiary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline, outlineVariant;
    QColor shadow, scrim;
    QColor background, onBackground;

    bool operator==(const ColorScheme&) const = default;
};

struct CardStyle {
    QColor color, border;
    double radius = 16;
    double borderWidth = 1;
    bool operator==(const CardStyle&) const = default;
};

struct InputStyle {
    QColor fill, border, label, hint, focusedBorder, errorBorder;
    double radius = 12;
    // The style sheet rounds these to whole pixels, so the 1.5 error border comes out as 2 and
    // takes the extra pixel from the padding.
    double borderWidth = 1, focusedBorderWidth = 2, errorBorderWidth = 1.5;
    QSize padding{16, 14}; // horizontal, vertical
    bool operator==(const InputStyle&) const = default;
};

struct ButtonStyle {
    // A background with any alpha above 0 makes the style sheet treat the button as filled, which
    // changes how its hover, pressed and disabled colours are made.
    QColor background, foreground, border;
    double borderWidth = 0;
    // Size of the whole button, padding and border included. Left unset it is -1 by -1, which ends
    // as a minimum of 0 once the padding is set.
    QSize minimumSize;
    QSize padding; // horizontal, vertical
    double radius = 12;
    int elevation = 0;
    TextStyle text;
    bool operator==(const ButtonStyle&) const = default;
};

struct AppBarStyle {
    QColor background, foreground, icon, title;
    TextStyle titleText;
    bool operator==(const AppBarStyle&) const = default;
};

struct DialogStyle {
    QColor background, border;
    double borderWidth = 0;
    double radius = 20;
    int elevation = 0;
    bool operator==(const DialogStyle&) const = default;
};

struct ChipStyle {
    QColor background, selected, border, label;
    // An upper bound: the style sheet caps it at 15, half the height of its 30 px chip, so the
    // default of 20 gives a pill.
    double radius = 20;
    TextStyle labelText;
    bool operator==(const ChipStyle&) const = default;
};

struct NavigationRailStyle {
    QColor background, selected, unselected;
    int selectedIconSize = 24, unselectedIconSize = 22;
    bool operator==(const NavigationRailStyle&) const = default;
};

struct SnackBarStyle {
    QColor background, foreground, border;
    double borderWidth = 0;
    double radius = 12;
    bool operator==(const SnackBarStyle&) const = default;
};

struct DividerStyle {
    QColor color;
    int thickness = 1;
    bool operator==(const DividerStyle&) const = default;
};

// How one page gives way to the next.
enum class PageTransition { fadeUpwards, horizontalSlide };

// One complete theme: colours, component shapes and type. The palette and the application style sheet
// are both made from it (theme_palette.h, theme_style_sheet.h), and the painted components read it.
struct AppThemeData {
    // Chooses the bevel colours in themePalette; it does not derive the other colours, so it has
    // to agree with them.
    bool dark = false;
    ColorScheme colors;
    QColor scaffoldBackground;
    QColor textColor; // body and display text
    CardStyle card;
    InputStyle input;
    ButtonStyle filledButton, outlinedButton, textButton;
    AppBarStyle appBar;
    DialogStyle dialog;
    ChipStyle chip;
    NavigationRailStyle navigationRail;
    SnackBarStyle snackBar;
    DividerStyle divider;
    ErpThemeExtension erp;
    PageTransition pageTransition = PageTransition::fadeUpwards;

    TextStyle textStyle(TextRole role) const;
    QFont font(TextRole role) const { return interFont(textStyle(role)); }
    // The muted text colour (secondary lines, captions).
    QColor mutedText() const { return colors.onSurfaceVariant; }

    bool operator==(const AppThemeData&) const = default;
};

} // namespace morvik
