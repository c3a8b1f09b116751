/*
 * Checks the colours of the light and dark themes as plain values, without applying either to the
 * application. The tests go from the theme data itself, through the blending of its extension
 * colours, to the QPalette built by `themePalette` and at last to the pixels of a combo box drawn
 * with that palette. Tests of a rule that both themes share loop over the two.
 */
#include "app/core/theme/app_theme.h"

#include "app/core/theme/theme_palette.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QComboBox>

namespace morvik {
namespace {

TEST(AppTheme, TheGoldAccentIsTheSameInBothThemes) {
    const AppThemeData light = AppTheme::lightTheme(), dark = AppTheme::darkTheme();
    EXPECT_EQ(light.filledButton.background, AppTheme::gold());
    EXPECT_EQ(dark.filledButton.background, AppTheme::gold());
    EXPECT_EQ(light.input.focusedBorder, AppTheme::gold());
    EXPECT_EQ(dark.colors.primary, AppTheme::gold());
    EXPECT_EQ(light.colors.primary, QColor::fromRgba(0xFFB8941F)) << "the light theme's primary is the deeper gold";
    EXPECT_EQ(dark.colors.outline, QColor::fromRgba(0x33D4AF37)) << "dark outlines are the gold at 20 %";
}

TEST(AppTheme, EachLightSoftColourIsItsStrongColourAtTenPercent) {
    const ErpThemeExtension erp = AppTheme::lightTheme().erp;
    const std::vector<std::pair<QColor, QColor>> pairs = {
        {erp.success, erp.successSoft}, {erp.danger, erp.dangerSoft},   {erp.warning, erp.warningSoft},
        {erp.growth, erp.growthSoft},   {erp.decline, erp.declineSoft}, {erp.attention, erp.attentionSoft}};
    for (const auto& [strong, soft] : pairs) {
        // `rgb()` leaves the alpha out, so this compares the hue alone. The alpha is checked on
        // its own: 0x1A is 26, which is 10 % of 255 rounded up.
        EXPECT_EQ(soft.rgb(), strong.rgb());
        EXPECT_EQ(soft.alpha(), 0x1A);
    }
}

TEST(ErpThemeExtension, LerpBlendsEveryColourAndKeepsItselfWithoutAnOther) {
    const ErpThemeExtension light = AppTheme::lightTheme().erp, dark = AppTheme::darkTheme().erp;
    // With no other theme the result is the object itself, whatever the position; 0.7 is just a
    // value that is neither end.
    EXPECT_EQ(light.lerp(nullptr, 0.7), light);
    EXPECT_EQ(light.lerp(&dark, 0), light);
    EXPECT_EQ(light.lerp(&dark, 1), dark);
    // Halves round up: red (34 + 27) / 2 = 30.5 gives 31, or 0x1F, and alpha (26 + 255) / 2 =
    // 140.5 gives 141, or 0x8D.
    const ErpThemeExtension half = light.lerp(&dark, 0.5);
    // 0x1A22C55E halfway to 0xFF1B5E20: each channel, alpha too, meets in the middle.
    EXPECT_EQ(half.successSoft, QColor(0x1F, 0x92, 0x3F, 0x8D));
    EXPECT_EQ(half.attention, lerpColor(light.attention, dark.attention, 0.5));
    // Shows that the two themes differ in this colour, as the line above would also hold for a
    // blend of two equal colours.
    EXPECT_NE(half.attention, light.attention);
}

TEST(AppTheme, ThePaletteCarriesTheSchemeIntoTheStandardRoles) {
    for (const AppThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
        const QPalette palette = themePalette(theme);
        EXPECT_EQ(palette.color(QPalette::Window), theme.scaffoldBackground);
        EXPECT_EQ(palette.color(QPalette::Text), theme.textColor);
        EXPECT_EQ(palette.color(QPalette::Highlight), theme.colors.primary);
        EXPECT_EQ(palette.color(QPalette::PlaceholderText), theme.input.hint);
        // 0.38 × 255 = 96.9, rounded to 97. The alpha is read from the Disabled group, while the
        // checks above use the palette's current group.
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text).alpha(), 97) << "38 % of the text colour";
    }
}

// A locked choice (a form's fixed school, say) still shows its value: its box is not washed out to white.
TEST(AppTheme, ADisabledChoiceShowsItsValueOnTheSurface) {
    for (const AppThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
        QComboBox box;
        box.setPalette(themePalette(theme));
        box.addItem(QStringLiteral("Green Valley"));
        box.setEnabled(false);
        box.resize(240, 32);
        // `grab` paints the box into a pixmap without showing it, so no window is needed.
        const QImage shown = box.grab().toImage();
        // Half-way down the 32-pixel box and well to the right of its start, to meet the
        // background rather than the short text.
        const QColor middle = shown.pixelColor(170, 16);
        const QColor surface = theme.colors.surface;
        // Lightness runs from 0 to 255. The test asks for closeness, not equality, because the
        // style may shade a disabled box a little.
        EXPECT_LT(std::abs(middle.lightness() - surface.lightness()), 60)
            << (theme.dark ? "dark" : "light") << ": " << middle.name().toStdString() << " on "
            << surface.name().toStdString();
    }
}

} // namespace
} // namespace morvik
