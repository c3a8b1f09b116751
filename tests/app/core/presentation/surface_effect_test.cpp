/*
 * Compares shadows made by a shortcut with the blur of the whole box, and checks that equal
 * requests share one image. roundedBoxShadowAlpha() gives the reference as one alpha byte per
 * pixel, roundedBoxShadow() gives the coloured shadow under test, and RoundedBoxShadow hands out
 * the shared image.
 */
#include "app/core/presentation/surface_effect.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace morvik {
namespace {

struct ShadowCase {
    QSizeF box;
    double radius;
    double blur;
    qreal ratio;
};

// The shadow blurred from a corner-sized box and stretched is, pixel by pixel, the blur of the whole box.
TEST(SurfaceEffect, AShadowStretchedFromItsCornersIsTheBlurOfTheWholeBox) {
    const QColor colour(20, 40, 60, 200);
    // The boxes run from long straight edges down to 60x50, where radius and blur leave little to
    // stretch, and end with a sharp box that has neither.
    for (const ShadowCase& shadowCase :
         {ShadowCase{{960, 520}, 16, 16, 1}, ShadowCase{{480, 90}, 16, 16, 2}, ShadowCase{{300, 40}, 12, 18, 1},
          ShadowCase{{60, 50}, 16, 16, 1}, ShadowCase{{200, 120}, 0, 0, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << shadowCase.box.width() << "x" << shadowCase.box.height() << " ratio " << shadowCase.ratio);
        const QImage whole =
            roundedBoxShadowAlpha(shadowCase.box, shadowCase.radius, shadowCase.blur, shadowCase.ratio);
        const QImage shadow = roundedBoxShadow(shadowCase.box, shadowCase.radius,
                                               {colour, shadowCase.blur, QPointF(0, 4)}, shadowCase.ratio);
        ASSERT_EQ(shadow.size(), whole.size());
        EXPECT_EQ(shadow.devicePixelRatio(), shadowCase.ratio);
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                // Scales the mask by the colour's alpha; adding 127 rounds to nearest. A mask
                // value of 127 with alpha 200 gives 25400 / 255, about 99.6, and so 100.
                const int expected = (whole.constScanLine(y)[x] * colour.alpha() + 127) / 255;
                worst = std::max(worst, std::abs(qAlpha(shadow.pixel(x, y)) - expected));
            }
        EXPECT_LE(worst, 1);
    }
}

TEST(SurfaceEffect, TheShadowFadesOutTowardsItsEdgeAndIsFullUnderTheBox) {
    const QImage shadow = roundedBoxShadow({400, 200}, 16, {Qt::black, 16, {}}, 1);
    EXPECT_EQ(qAlpha(shadow.pixel(shadow.width() / 2, shadow.height() / 2)), 255);
    EXPECT_LT(qAlpha(shadow.pixel(shadow.width() / 2, 0)), 8);
    EXPECT_LT(qAlpha(shadow.pixel(0, 0)), 2);
}

// Surfaces of one size share one shadow image, made once; another size, pixel ratio or shadow gets its own.
TEST(SurfaceEffect, SurfacesOfOneSizeShareTheShadowMadeOnce) {
    const SurfaceShadow shadow{QColor(0, 0, 0, 40), 12, QPointF(0, 4)};
    RoundedBoxShadow first, second, wider, sharper, darker;
    // cacheKey() identifies the image data, so equal keys mean one shared image and not merely
    // equal pixels.
    const qint64 made = first.image({480, 88}, 16, shadow, 1).cacheKey();
    EXPECT_EQ(second.image({480, 88}, 16, shadow, 1).cacheKey(), made);
    EXPECT_NE(wider.image({481, 88}, 16, shadow, 1).cacheKey(), made);
    EXPECT_NE(sharper.image({480, 88}, 16, shadow, 2).cacheKey(), made);
    const QImage& dark = darker.image({480, 88}, 16, {QColor(0, 0, 0, 120), 12, QPointF(0, 4)}, 1);
    EXPECT_NE(dark.cacheKey(), made);
    EXPECT_EQ(dark, roundedBoxShadow({480, 88}, 16, {QColor(0, 0, 0, 120), 12, QPointF(0, 4)}, 1));
}

} // namespace
} // namespace morvik
