/*
 * Checks an EnumNames table in both directions, from enum value to text and from text back to
 * value, including what a lookup without a match returns.
 */
#include "app/core/utils/enum_names.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The value unnamed has no row in the table below, so its name comes back empty.
enum class Shade { light, dark, unnamed };

const EnumNames<Shade> shadeNames{{Shade::light, "light"}, {Shade::dark, "darkMode"}};

TEST(EnumNames, ReadsEachRowBothWays) {
    for (const auto& row : shadeNames.rows()) {
        EXPECT_EQ(shadeNames.name(row.value), QLatin1String(row.name));
        EXPECT_EQ(shadeNames.find(shadeNames.name(row.value)), row.value);
    }
    EXPECT_EQ(shadeNames.rows().size(), 2u);
}

TEST(EnumNames, ATextThatNamesNoRowFindsNothing) {
    EXPECT_EQ(shadeNames.name(Shade::unnamed), QString());
    EXPECT_EQ(shadeNames.find(u"DARKMODE"), std::nullopt);
    EXPECT_EQ(shadeNames.find(u" light"), std::nullopt);
    EXPECT_EQ(shadeNames.find(u""), std::nullopt);
    // Matching is exact unless the caller asks for case-insensitive.
    EXPECT_EQ(shadeNames.find(u"DARKMODE", Qt::CaseInsensitive), Shade::dark);
    EXPECT_EQ(shadeNames.valueOr(u"dusk", Shade::light), Shade::light);
    EXPECT_EQ(shadeNames.valueOr(u"darkMode", Shade::light), Shade::dark);
}

} // namespace
} // namespace morvik
