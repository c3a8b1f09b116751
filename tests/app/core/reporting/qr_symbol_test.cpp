/*
 * Paints QR symbols into images and checks them in two ways: a barcode reader must give back the
 * encoded text, and single pixels must be painted or left clear as expected. One helper does the
 * painting for both. Encoding can yield no symbol, so each test asserts that there is one before
 * it uses it.
 */
#include "app/core/reporting/qr_symbol.h"

#include "support/symbol_reading.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The quiet zone is counted in modules, not pixels, and lies inside the given side. Whatever fill
// is chosen shows through as the light part of the symbol, because only dark modules are painted.
QImage paintedQr(const QrSymbol& symbol, int side, int quietZone, QImage::Format format, const QColor& fill) {
    QImage picture(side, side, format);
    picture.fill(fill);
    QPainter painter(&picture);
    symbol.paint(painter, QRectF(0, 0, side, side), quietZone, Qt::black);
    return picture;
}

TEST(QrSymbol, WhatIsPaintedDecodesToTheTextItEncodes) {
    // The texts differ in kind: plain ASCII, separators, characters of several bytes in UTF-8, and
    // digits alone, which QR can pack more tightly.
    const QStringList texts = {QStringLiteral("report:fees.collection:2025-01-31T10:15:30.123"),
                               QStringLiteral("S-1|ADM/2024/017|Ananya Rao|VII|B"), QStringLiteral("₹ 1,200.50 — paid"),
                               QStringLiteral("12345")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto symbol = QrSymbol::encode(text, QrErrorCorrection::low);
        ASSERT_TRUE(symbol.has_value());
        // The fill must be white here, or the reader would have no light modules to tell from the
        // dark ones. Four modules is the margin the QR standard asks for.
        const testing::DecodedSymbols decoded =
            testing::decodeSymbols(paintedQr(*symbol, 400, 4, QImage::Format_RGB32, Qt::white));
        ASSERT_TRUE(decoded.read) << decoded.error.toStdString();
        EXPECT_EQ(decoded.symbols, QStringList{QStringLiteral("QR-Code:") + text});
    }
}

TEST(QrSymbol, AHigherLevelNeedsAtLeastAsManyModulesAndTooLongATextHasNoSymbol) {
    const QString text = QStringLiteral("payslip:PS-2025-01-0042:RUN-2025-01");
    const auto low = QrSymbol::encode(text, QrErrorCorrection::low);
    const auto high = QrSymbol::encode(text, QrErrorCorrection::high);
    ASSERT_TRUE(low && high);
    // Equal is allowed, as sizes grow in steps of four modules and both levels may fit the same
    // step.
    EXPECT_GE(high->modules(), low->modules());
    EXPECT_EQ((low->modules() - 17) % 4, 0) << "a QR symbol is 17 + 4 x version modules wide";
    // The largest symbol holds 7089 characters even at best, for digits at the lowest level, so
    // 8000 letters cannot fit.
    EXPECT_FALSE(QrSymbol::encode(QString(8000, QLatin1Char('x')), QrErrorCorrection::high).has_value());
}

TEST(QrSymbol, LightModulesAndTheQuietZoneStayUnpainted) {
    const auto symbol = QrSymbol::encode(QStringLiteral("transparent"), QrErrorCorrection::low);
    ASSERT_TRUE(symbol.has_value());
    const int quietZone = 10;
    const int span = symbol->modules() + 2 * quietZone;
    // Four pixels to a module puts module edges on pixel edges, so none is half covered. With 21
    // modules the span is 41 and the side 164 pixels, and the quiet zone is the outer 40.
    const QImage picture = paintedQr(*symbol, span * 4, quietZone, QImage::Format_ARGB32, Qt::transparent);
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool inQuietZone =
                x < quietZone * 4 || y < quietZone * 4 || x >= (span - quietZone) * 4 || y >= (span - quietZone) * 4;
            const int alpha = qAlpha(picture.pixel(x, y));
            if (inQuietZone) ASSERT_EQ(alpha, 0) << x << "," << y;
            opaque += alpha == 255 ? 1 : 0;
        }
    }
    // The finder pattern's top-left module is dark, its light ring too is left transparent.
    EXPECT_EQ(qAlpha(picture.pixel(quietZone * 4 + 1, quietZone * 4 + 1)), 255);
    // With a quiet zone of 40 pixels, pixel 41 lies in the corner module and pixel 45 in the next
    // one diagonally, which belongs to the light ring.
    EXPECT_EQ(qAlpha(picture.pixel(quietZone * 4 + 4 + 1, quietZone * 4 + 4 + 1)), 0);
    EXPECT_GT(opaque, 0);
}

} // namespace
} // namespace morvik
