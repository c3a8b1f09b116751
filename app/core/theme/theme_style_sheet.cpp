/*
 * Builds one Qt style sheet string from a theme. The input rules come first, then the buttons,
 * chips, dialogs, tooltips and dividers, each appended to the same string. Order carries meaning:
 * where two selectors are equally specific the later rule wins, so moving a rule can change which
 * state shows. Colours go through css, and border widths and radii through px, while sizes and
 * paddings are already whole numbers.
 */
#include "app/core/theme/theme_style_sheet.h"

#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/erp_theme_extension.h"
#include "app/core/theme/theme_palette.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

// The alpha is written as 0 to 255, a form Qt style sheets accept, not as the 0 to 1 of web CSS.
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Style sheet borders are whole pixels.
int px(double width) {
    // Halves round away from zero, so 1.5 becomes 2, and a width below 0.5 becomes 0, which
    // buttonRules writes as no border.
    return static_cast<int>(std::lround(width));
}

// Carries family, size and weight only; the letter spacing of a TextStyle is applied by interFont,
// not here.
QString fontRule(const TextStyle& style) {
    return QStringLiteral("font-family: \"Inter\"; font-size: %1px; font-weight: %2;")
        .arg(style.pixelSize)
        .arg(style.weight);
}

// A button of `style`; its minimum size is the whole button's, padding and border included (the
// style sheet's minimum counts the content only).
QString buttonRules(const QString& selector, const ButtonStyle& style, const AppThemeData& theme) {
    const int border = px(style.borderWidth);
    const QString borderRule =
        border > 0 ? QStringLiteral("%1px solid %2").arg(border).arg(css(style.border)) : QStringLiteral("none");
    // For example, a minimum of 64 by 40 with padding 24 by 10 and a border of 1 leaves 64 - 48 -
    // 2 = 14 by 40 - 20 - 2 = 18 for the content. The lower limit of 0 covers padding that already
    // exceeds the minimum.
    const int minWidth = std::max(0, style.minimumSize.width() - 2 * style.padding.width() - 2 * border);
    const int minHeight = std::max(0, style.minimumSize.height() - 2 * style.padding.height() - 2 * border);
    // A transparent background has no colour of its own to blend from, so such a button gets a
    // thin wash of its foreground instead.
    const bool filled = style.background.alpha() > 0;
    // On a filled button each channel moves 8 % of the way to the foreground: from 0 towards 255
    // gives 20. Without a fill, an opaque foreground is used at alpha 20.
    const QColor hover =
        filled ? lerpColor(style.background, style.foreground, 0.08) : withOpacity(style.foreground, 0.08);
    const QColor pressed =
        filled ? lerpColor(style.background, style.foreground, 0.12) : withOpacity(style.foreground, 0.12);
    const QColor disabledText = withOpacity(theme.colors.onSurface, 0.38);
    const QColor disabledWash = withOpacity(theme.colors.onSurface, 0.12);

    // Each arg() call fills the lowest placeholders still left, so the chain has to follow the
    // numbering; a value added in the middle means renumbering those after it.
    QString rules = QStringLiteral("%1 { background: %2; color: %3; border: %4; border-radius: %5px; "
                                   "padding: %6px %7px; min-width: %8px; min-height: %9px; %10 }\n")
                        .arg(selector, css(style.background), css(style.foreground), borderRule)
                        .arg(px(style.radius))
                        .arg(style.padding.height())
                        .arg(style.padding.width())
                        .arg(minWidth)
                        .arg(minHeight)
                        .arg(fontRule(style.text));
    rules += QStringLiteral("%1:hover { background: %2; }\n").arg(selector, css(hover));
    // A pressed button is normally hovered as well and both selectors weigh the same, so this rule
    // must stay after the hover rule to show.
    rules += QStringLiteral("%1:pressed { background: %2; }\n").arg(selector, css(pressed));
    // Only the border's colour changes, so its width and the button's size stay the same. A button
    // without a border gets no border rule, and one without a fill stays transparent.
    rules += QStringLiteral("%1:disabled { color: %2; background: %3; %4 }\n")
                 .arg(selector, css(disabledText), css(filled ? disabledWash : QColor(Qt::transparent)),
                      border > 0 ? QStringLiteral("border-color: %1;").arg(css(disabledWash)) : QString());
    return rules;
}

QString inputRules(const AppThemeData& theme) {
    const InputStyle& input = theme.input;
    const QString fields = QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit");
    const int border = px(input.borderWidth);
    // A thicker border takes its width from the padding, so the field keeps its size.
    const auto padding = [&input, border](int width) {
        return QStringLiteral("padding: %1px %2px;")
            .arg(input.padding.height() - (width - border))
            .arg(input.padding.width() - (width - border));
    };
    QString rules = QStringLiteral("%1 { background: %2; color: %3; border: %4px solid %5; border-radius: %6px; %7 "
                                   "selection-background-color: %8; selection-color: %9; }\n")
                        .arg(fields, css(input.fill), css(theme.textColor))
                        .arg(border)
                        .arg(css(input.border))
                        .arg(px(input.radius))
                        .arg(padding(border), css(theme.colors.primary), css(theme.colors.onPrimary));
    const int focused = px(input.focusedBorderWidth);
    rules += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border: %1px solid %2; %3 }\n")
                 .arg(focused)
                 .arg(css(input.focusedBorder), padding(focused));
    const int error = px(input.errorBorderWidth);
    // As specific as the focus rule and placed after it, so a focused field with an error keeps
    // its error border.
    rules += QStringLiteral("QLineEdit[hasError=\"true\"], QPlainTextEdit[hasError=\"true\"], "
                            "QTextEdit[hasError=\"true\"] { border: %1px solid %2; %3 }\n")
                 .arg(error)
                 .arg(css(input.errorBorder), padding(error));
    // Comes last among the input rules for the same reason: a bare editor shows no border or
    // padding even when focused, leaving the frame to the field around it.
    rules += QStringLiteral("QLineEdit[inputRole=\"bare\"], QPlainTextEdit[inputRole=\"bare\"] { background: "
                            "transparent; border: none; padding: 0px; }\n");
    return rules;
}

} // namespace

QString themeStyleSheet(const AppThemeData& theme) {
    QString sheet = inputRules(theme);
    // Gives every push button the outlined look as a fallback. The property selectors that follow
    // are more specific than the plain type selector and override it for their kind.
    sheet += buttonRules(QStringLiteral("QPushButton"), theme.outlinedButton, theme);
    sheet += buttonRules(QStringLiteral("QPushButton[buttonStyle=\"filled\"]"), theme.filledButton, theme);
    sheet += buttonRules(QStringLiteral("QPushButton[buttonStyle=\"text\"]"), theme.textButton, theme);

    const ChipStyle& chip = theme.chip;
    // A radius beyond half the height would not draw; the chip is then a pill.
    constexpr int chipPadding = 6, chipLine = 16, chipBorder = 1;
    // Half the chip's height is 6 + 1 + 16 / 2 = 15, so a theme radius of 20 is cut to 15, while
    // one of 8 is kept.
    const int chipRadius = std::min(px(chip.radius), chipPadding + chipBorder + chipLine / 2);
    sheet += QStringLiteral("QPushButton[buttonStyle=\"chip\"] { background: %1; color: %2; border: %3px solid %4; "
                            "border-radius: %5px; padding: %6px 12px; min-width: 0px; min-height: %7px; %8 }\n")
                 .arg(css(chip.background), css(chip.label))
                 .arg(chipBorder)
                 .arg(css(chip.border))
                 .arg(chipRadius)
                 .arg(chipPadding)
                 .arg(chipLine)
                 .arg(fontRule(chip.labelText));
    // Only the background changes, so a chip keeps its size when it is checked; the state exists
    // only on buttons made checkable.
    sheet += QStringLiteral("QPushButton[buttonStyle=\"chip\"]:checked { background: %1; }\n").arg(css(chip.selected));

    const DialogStyle& dialog = theme.dialog;
    sheet += QStringLiteral("QDialog { background: %1; }\n").arg(css(dialog.background));
    const SnackBarStyle& snack = theme.snackBar;
    // Any positive border width gives a border of one pixel; the theme's exact width is not used
    // here.
    sheet +=
        QStringLiteral("QToolTip { background: %1; color: %2; border: %3; padding: 6px 10px; }\n")
            .arg(css(snack.background), css(snack.foreground),
                 snack.borderWidth > 0 ? QStringLiteral("1px solid ") + css(snack.border) : QStringLiteral("none"));
    // The line is the frame's background at a fixed height or width, with the frame's own border
    // turned off. Each arg() replaces every occurrence of its placeholder, so colour and thickness
    // are passed once for both directions.
    const DividerStyle& divider = theme.divider;
    // frameShape 4 and 5 are the horizontal and vertical lines.
    sheet += QStringLiteral("QFrame[frameShape=\"4\"] { border: none; background: %1; min-height: %2px; max-height: "
                            "%2px; }\nQFrame[frameShape=\"5\"] { border: none; background: %1; min-width: %2px; "
                            "max-width: %2px; }\n")
                 .arg(css(divider.color))
                 .arg(divider.thickness);
    return sheet;
}

} // namespace morvik
