/*
 * Checks two ways of writing a double: numberText, which gives the shortest text that reads back
 * as the same value, and fixedText, which rounds to a set number of decimals. Each has a table of
 * values with their expected text, and the values that are not finite have a test of their own.
 */
#include "app/core/utils/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morvik {
namespace {

struct NumberCase {
    double value;
    const char* text;
    // GoogleTest finds this friend through the argument's type and prints the text in a failure,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }
};

class NumberTextCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextCases, ShowsTheShortestTextThatReadsBack) {
    EXPECT_EQ(numberText(GetParam().value), QString::fromUtf8(GetParam().text));
}

// Whole numbers keep a ".0". The plain form reaches up to 1e20 and down to 0.000001, and the rows
// for 1e21 and 1.5e-7 show the exponent form beyond those.
INSTANTIATE_TEST_SUITE_P(Table, NumberTextCases,
                         ::testing::Values(NumberCase{750, "750.0"}, NumberCase{0, "0.0"}, NumberCase{-3, "-3.0"},
                                           NumberCase{66.7, "66.7"}, NumberCase{0.1, "0.1"},
                                           NumberCase{200.0 / 3.0, "66.66666666666667"},
                                           NumberCase{1e20, "100000000000000000000.0"}, NumberCase{1e21, "1e+21"},
                                           NumberCase{0.000001, "0.000001"}, NumberCase{1.5e-7, "1.5e-7"},
                                           NumberCase{-0.5, "-0.5"}, NumberCase{12345.678, "12345.678"}));

TEST(NumberText, NamesTheValuesThatAreNotNumbers) {
    EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(numberText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
    friend void PrintTo(const FixedCase& c, std::ostream* os) {
        *os << c.value << " to " << c.decimals << " is " << c.text;
    }
};

class FixedTextCases : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextCases, RoundsATieAwayFromZero) {
    EXPECT_EQ(fixedText(GetParam().value, GetParam().decimals), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, FixedTextCases,
                         ::testing::Values(FixedCase{0.25, 1, "0.3"}, FixedCase{-0.25, 1, "-0.3"},
                                           FixedCase{0.24, 1, "0.2"}, FixedCase{1.005, 2, "1.01"},
                                           FixedCase{2.5, 0, "3"}, FixedCase{9.995, 2, "10.00"},
                                           FixedCase{99.96, 1, "100.0"}, FixedCase{750, 2, "750.00"},
                                           FixedCase{0.004, 2, "0.00"}, FixedCase{-0.004, 2, "0.00"},
                                           FixedCase{0.0005, 3, "0.001"}, FixedCase{66.666, 1, "66.7"},
                                           FixedCase{1234567.891, 2, "1234567.89"}, FixedCase{0, 2, "0.00"}));

} // namespace
} // namespace morvik
