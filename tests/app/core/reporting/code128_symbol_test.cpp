#include "app/core/reporting/code128_symbol.h"

#include "support/symbol_reading.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Three pixels a module, with a quiet zone of ten modules on either side.
QImage paintedCode128(const Code128Symbol& symbol) {
    constexpr int module = 3;
    constexpr int quiet = 10 * module;
    QImage picture(symbol.modules() * module + 2 * quiet, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    symbol.paint(painter, QRectF(quiet, 5, symbol.modules() * module, 50), Qt::black);
    return picture;
}

struct Code128Case {
    const char* text;
    int startCode;  // 103 set A, 104 set B, 105 set C
    int valueCount; // with the start code and the checksum
};

class Code128Encoding : public ::testing::TestWithParam<Code128Case> {};

TEST_P(Code128Encoding, ChoosesTheCodeSetsAndDecodesToItsText) {
    const Code128Case& c = GetParam();
    const auto symbol = Code128Symbol::encode(QString::fromLatin1(c.text));
    ASSERT_TRUE(symbol.has_value());
    EXPECT_EQ(symbol->values().front(), c.startCode);
    EXPECT_EQ(static_cast<int>(symbol->values().size()), c.valueCount);
    EXPECT_EQ(symbol->modules(), c.valueCount * 11 + 13);
    const testing::DecodedSymbols decoded = testing::decodeSymbols(paintedCode128(*symbol));
    ASSERT_TRUE(decoded.read) << decoded.error.toStdString();
    EXPECT_EQ(decoded.symbols, QStringList{QStringLiteral("CODE-128:") + QString::fromLatin1(c.text)});
}

INSTANTIATE_TEST_SUITE_P(Cases, Code128Encoding,
                         ::testing::Values(Code128Case{"Employee", 104, 10},
                                           // An even run of digits is set C throughout: four pairs.
                                           Code128Case{"12345678", 105, 6},
                                           // Six digits at the end switch to set C.
                                           Code128Case{"ADM100001", 104, 9},
                                           // An odd run at the start: two pairs, then the last digit in set B.
                                           Code128Case{"12345", 105, 6},
                                           // Seven digits inside: one in set B, then three pairs, then back to set B.
                                           Code128Case{"AB1234567CD", 104, 12},
                                           // Three digits are cheaper in set B.
                                           Code128Case{"x123", 104, 6},
                                           // A control character switches to set A and back.
                                           Code128Case{"a\tb", 104, 7}));

TEST(Code128Symbol, CannotEncodeAnEmptyTextOrOneBeyondAscii) {
    for (const QString& text : {QString(), QStringLiteral("₹12"), QStringLiteral("é")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(Code128Symbol::encode(text).has_value());
    }
}

} // namespace
} // namespace morvik
