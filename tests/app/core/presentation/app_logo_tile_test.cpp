#include "app/core/presentation/app_logo_tile.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace morvik {
namespace {

TEST(AppLogoTile, LoadsTheShippedLogo) {
    ASSERT_TRUE(AppLogoTile::logoAvailable()) << AppLogoTile::logoPath.toStdString();
    const QPixmap logo(AppLogoTile::logoPath);
    ASSERT_FALSE(logo.isNull());
    EXPECT_FALSE(logo.size().isEmpty());
}

TEST(AppLogoTile, PaintsTheLogoNotTheFallbackIcon) {
    // The fallback is a white icon on the tile's colour; the shipped logo has colours of its own.
    AppLogoTile tile(96, 16, QColor(Qt::black));
    const QImage painted = tile.grab().toImage();
    bool coloured = false;
    for (int y = 0; y < painted.height() && !coloured; ++y)
        for (int x = 0; x < painted.width() && !coloured; ++x) {
            const QColor pixel = painted.pixelColor(x, y);
            coloured = pixel.saturation() > 40 && pixel.alpha() > 0;
        }
    EXPECT_TRUE(coloured);
}

} // namespace
} // namespace morvik
