/*
 * Checks the wording that describes a navigation's extra value; each case pairs a std::any with
 * the exact text expected.
 */
#include "app/shell/routes/route_arguments.h"

#include <gtest/gtest.h>

#include <QtCore/QVariantMap>

namespace morvik {
namespace {

struct DescribeExtraCase {
    const char* name;
    std::any extra;
    const char* described;
};

class DescribeExtra : public ::testing::TestWithParam<DescribeExtraCase> {};

// What a placeholder page says it was handed.
TEST_P(DescribeExtra, NamesWhatTheNavigationCarried) {
    EXPECT_EQ(describeExtra(GetParam().extra), QString::fromUtf8(GetParam().described));
}

// The map case inserts receiptNumber first but expects amount first, because QVariantMap keeps its
// keys sorted. The names become test suffixes, so they must be alphanumeric and unique.
INSTANTIATE_TEST_SUITE_P(
    Extras, DescribeExtra,
    ::testing::Values(DescribeExtraCase{"nothing", {}, "nothing"},
                      DescribeExtraCase{"text", QStringLiteral("RCP-1"), "the text \u201CRCP-1\u201D"},
                      DescribeExtraCase{"map", QVariantMap{{"receiptNumber", "R"}, {"amount", 1.5}},
                                        "a map of 2 keys: amount, receiptNumber"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
