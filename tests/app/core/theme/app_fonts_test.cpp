/*
 * Checks the bundled fonts through what Qt really draws with them. The text font is tested by
 * asking which face Qt matched for a weight, the icon font by counting the glyphs of an icon's
 * name and by looking at pixels of a rendered icon. The font tests call `ensureLoaded` first,
 * because a family can be matched only once it is registered.
 */
#include "app/core/theme/app_fonts.h"

#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QTextLayout>

namespace morvik {
namespace {

// Lays the text out as a single line and adds up the glyphs of its runs. The icon font joins a
// whole name into one glyph by ligature, so "add" gives 1, where a font without that ligature
// would give one glyph per letter.
int glyphCount(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += static_cast<int>(run.glyphIndexes().size());
    return glyphs;
}

TEST(AppFonts, TheBundledFontsAreRegisteredFromTheResources) {
    ASSERT_TRUE(AppFonts::ensureLoaded());
    for (const QString& path : AppFonts::resourcePaths())
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
}

TEST(AppFonts, EveryWeightTheThemesUseMatchesItsOwnInterFace) {
    ASSERT_TRUE(AppFonts::ensureLoaded());
    const std::vector<std::pair<int, QString>> weights = {
        {400, "Regular"}, {500, "Medium"}, {600, "Semi Bold"}, {700, "Bold"}, {800, "Extra Bold"}};
    for (const auto& [weight, style] : weights) {
        // QFontInfo describes the font that was matched, not the one asked for, so a weight served
        // by a neighbouring face shows up in the style name.
        const QFontInfo face(interFont({14, weight, 0}));
        EXPECT_EQ(face.family(), QStringLiteral("Inter"));
        EXPECT_EQ(face.styleName(), style) << weight;
    }
}

TEST(MaterialIcons, AnIconNameDrawsAsOneGlyph) {
    for (const char* name :
         {"warning", "wifi_off", "error_outline", "refresh", "add", "trending_up", "trending_down", "inbox"})
        EXPECT_EQ(glyphCount(QString::fromLatin1(name), MaterialIcons::font(24)), 1) << name;
}

TEST(MaterialIcons, ThePixmapShowsTheIconInItsColour) {
    const QImage image = MaterialIcons::pixmap(QStringLiteral("add"), 24, Qt::red, 2).toImage();
    // 24 logical pixels at a ratio of 2 make 48 real ones, which puts the centre at (24, 24).
    EXPECT_EQ(image.size(), QSize(48, 48));
    const QColor centre = image.pixelColor(24, 24);
    EXPECT_GT(centre.alpha(), 200) << "the plus sign crosses the centre";
    EXPECT_EQ(centre.red(), 255);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

} // namespace
} // namespace morvik
