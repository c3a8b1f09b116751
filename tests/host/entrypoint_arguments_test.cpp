/*
 * Pins down how UTF-16 text becomes UTF-8, and how a command line becomes a list of such texts.
 * The WideToUtf8 tests cover one- to four-byte characters, missing or malformed input and a length
 * limit. The CollectEntrypointArguments tests then show the same outcome per argument: a malformed
 * one arrives empty but keeps its place.
 */
#include "host/entrypoint_arguments.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(WideToUtf8, EncodesEveryPlaneOfUnicode) {
    EXPECT_EQ(WideToUtf8(u"school"), "school");
    EXPECT_EQ(WideToUtf8(u"\u00e9l\u00e8ve"), "\xc3\xa9l\xc3\xa8ve"); // two-byte forms
    EXPECT_EQ(WideToUtf8(u"\u0935\u093f\u0926\u094d\u092f\u093e"),
              "\xe0\xa4\xb5\xe0\xa4\xbf\xe0\xa4\xa6\xe0\xa5\x8d\xe0\xa4\xaf\xe0\xa4\xbe");
    EXPECT_EQ(WideToUtf8(u"\U0001F393"), "\xf0\x9f\x8e\x93"); // a surrogate pair
}

TEST(WideToUtf8, GivesEmptyTextForNoTextAndInvalidUtf16) {
    EXPECT_EQ(WideToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(WideToUtf8(u""), "");
    // Brace-built arrays get no terminator of their own, so each ends in an explicit 0.
    const char16_t loneHigh[] = {u'a', 0xD83C, u'b', 0};
    const char16_t loneLow[] = {u'a', 0xDF93, 0};
    const char16_t highAtEnd[] = {u'a', 0xD83C, 0};
    EXPECT_EQ(WideToUtf8(loneHigh), "");
    EXPECT_EQ(WideToUtf8(loneLow), "");
    EXPECT_EQ(WideToUtf8(highAtEnd), "");
}

TEST(WideToUtf8, ReadsAtMost32767CodeUnits) {
    const std::u16string longText(40000, u'x');
    EXPECT_EQ(WideToUtf8(longText).size(), 32767u);
    // A pair split by the limit leaves a lone surrogate, which is invalid.
    std::u16string splitPair(32766, u'x');
    // 32766 + 2 units make 32768, so the limit keeps the high half 0xD83C and drops 0xDF93.
    splitPair += u"\U0001F393";
    EXPECT_EQ(WideToUtf8(splitPair), "");
}

TEST(CollectEntrypointArguments, SkipsTheProgramNameAndKeepsTheOrder) {
    const QStringList arguments{QStringLiteral("/opt/morvik/morvik_school_erp"), QStringLiteral("--flag"),
                                QStringLiteral("\u00e9cole"), QString()};
    const QByteArrayList collected = CollectEntrypointArguments(arguments);
    ASSERT_EQ(collected.size(), 3);
    // The literal is split because a hex escape takes every hex digit after it, and the c of
    // "cole" is one.
    EXPECT_EQ(collected[0], "--flag");
    EXPECT_EQ(collected[1], "\xc3\xa9"
                            "cole");
    EXPECT_EQ(collected[2], "");
    EXPECT_TRUE(CollectEntrypointArguments({QStringLiteral("program")}).isEmpty());
}

TEST(CollectEntrypointArguments, AnArgumentWithALoneSurrogateArrivesEmpty) {
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QByteArrayList collected =
        CollectEntrypointArguments({QStringLiteral("program"), lone, QStringLiteral("ok")});
    ASSERT_EQ(collected.size(), 2);
    EXPECT_EQ(collected[0], "");
    EXPECT_EQ(collected[1], "ok");
}

} // namespace
} // namespace morvik
