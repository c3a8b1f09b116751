/*
 * Checks how rupee amounts given as reals become whole paise, and how those paise are written out
 * as text. Tables pair an input with its expected paise or strings, and a parameterised test runs
 * the conversion on each row. The money tests work on the integer count, so sums of it can be
 * compared exactly. The number text tests go further and hold rupeesNumberText against numberText
 * of the same amount, so the two functions have to agree.
 */
#include "app/core/utils/money.h"
#include "app/core/utils/money_text.h"
#include "app/core/utils/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace morvik {
namespace {

struct MoneyRupeesCase {
    double rupees;
    qint64 paise;
};

class MoneyFromRupeesTest : public ::testing::TestWithParam<MoneyRupeesCase> {};

// The rounding is judged on the product in double, not on the decimal as typed. 0.125 times 100 is
// exactly 12.5, a tie, and gives 13, while 1.005 times 100 falls just under 100.5 and gives 100.
// Negative ties move away from zero too, so -0.125 gives -13, and NaN gives 0.
TEST_P(MoneyFromRupeesTest, RoundsTheHundredfoldHalfAwayFromZero) {
    EXPECT_EQ(Money::fromRupees(GetParam().rupees).paise(), GetParam().paise) << GetParam().rupees;
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyFromRupeesTest,
                         ::testing::Values(MoneyRupeesCase{1.005, 100}, // 100.49999999999999 in double
                                           MoneyRupeesCase{0.125, 13}, MoneyRupeesCase{0.005, 1},
                                           MoneyRupeesCase{-0.005, -1}, MoneyRupeesCase{-0.125, -13},
                                           MoneyRupeesCase{99.995, 10000}, MoneyRupeesCase{99.99, 9999},
                                           MoneyRupeesCase{0.001, 0}, MoneyRupeesCase{1500, 150000},
                                           MoneyRupeesCase{0.1 + 0.2, 30},
                                           MoneyRupeesCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// Ten additions of 0.1 in double end just below 1.0, while ten times 10 paise is exactly 100
// paise.
TEST(MoneyTest, SumsStayExactWhereRealsDrift) {
    Money total;
    double drifting = 0;
    for (int i = 0; i < 10; ++i) {
        total += Money::fromRupees(0.1);
        drifting += 0.1;
    }
    EXPECT_NE(drifting, 1.0);
    EXPECT_EQ(total, Money::fromRupees(1.0));
    EXPECT_DOUBLE_EQ(total.rupees(), 1.0);
    EXPECT_EQ((Money::fromPaise(-250)).abs(), Money::fromPaise(250));
}

// Converting a double outside the integer's range is undefined behaviour in C++, so these values
// need a limit before the cast. Just the sign of the result is checked, not the exact bound.
TEST(MoneyTest, HugeRealsSaturateInsteadOfOverflowing) {
    EXPECT_GT(Money::fromRupees(std::numeric_limits<double>::infinity()).paise(), 0);
    EXPECT_LT(Money::fromRupees(-1e300).paise(), 0);
}

struct MoneyTextCase {
    qint64 paise;
    const char* grouped;
    const char* plain;
    const char* compact;
};

class MoneyTextTest : public ::testing::TestWithParam<MoneyTextCase> {};

// The sign stands before the symbol in the grouped form but after it in the other two: -150000
// paise is -₹1,500.00, ₹-1500.00 and ₹-1.5K.
TEST_P(MoneyTextTest, WritesTheThreeForms) {
    const Money amount = Money::fromPaise(GetParam().paise);
    EXPECT_EQ(moneyText(amount), QString::fromUtf8(GetParam().grouped));
    EXPECT_EQ(plainMoneyText(amount), QString::fromUtf8(GetParam().plain));
    EXPECT_EQ(compactMoneyText(amount), QString::fromUtf8(GetParam().compact));
}

// The compact form keeps three significant digits and drops trailing zeros, so 1234.50 becomes
// 1.23K and 1500 becomes 1.5K. Rounding can lift an amount into the next unit: 999.99 rounds to
// 1000 and is written 1K.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyTextTest,
                         ::testing::Values(MoneyTextCase{123450, "₹1,234.50", "₹1234.50", "₹1.23K"},
                                           MoneyTextCase{-150000, "-₹1,500.00", "₹-1500.00", "₹-1.5K"},
                                           MoneyTextCase{150000, "₹1,500.00", "₹1500.00", "₹1.5K"},
                                           MoneyTextCase{-30000, "-₹300.00", "₹-300.00", "₹-300"},
                                           MoneyTextCase{5, "₹0.05", "₹0.05", "₹0.05"},
                                           MoneyTextCase{0, "₹0.00", "₹0.00", "₹0"},
                                           MoneyTextCase{12345678900, "₹123,456,789.00", "₹123456789.00", "₹123M"},
                                           MoneyTextCase{99999, "₹999.99", "₹999.99", "₹1K"},
                                           MoneyTextCase{100000000, "₹1,000,000.00", "₹1000000.00", "₹1M"}));

struct RupeesNumberTextCase {
    qint64 paise;
    const char* text;
};

class RupeesNumberTextTest : public ::testing::TestWithParam<RupeesNumberTextCase> {};

TEST_P(RupeesNumberTextTest, WritesTheRupeesAsTheSystemWritesTheirNumber) {
    const Money amount = Money::fromPaise(GetParam().paise);
    EXPECT_EQ(rupeesNumberText(amount), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(rupeesNumberText(amount), numberText(amount.rupees())) << GetParam().paise;
}

INSTANTIATE_TEST_SUITE_P(Cases, RupeesNumberTextTest,
                         ::testing::Values(RupeesNumberTextCase{75000, "750.0"}, RupeesNumberTextCase{1250, "12.5"},
                                           RupeesNumberTextCase{5, "0.05"}, RupeesNumberTextCase{10, "0.1"},
                                           RupeesNumberTextCase{0, "0.0"}, RupeesNumberTextCase{-30000, "-300.0"},
                                           RupeesNumberTextCase{-7525, "-75.25"}, RupeesNumberTextCase{1001, "10.01"},
                                           RupeesNumberTextCase{999999999999999, "9999999999999.99"}));

// Covers -2000.00 to 2000.00 rupees in steps of one paisa. The assertion is fatal, so the first
// mismatch ends the loop instead of reporting thousands of them.
TEST(RupeesNumberText, AgreesWithTheNumberTextOfEveryPaisaUpToTwoThousandRupees) {
    for (qint64 paise = -200000; paise <= 200000; ++paise) {
        const Money amount = Money::fromPaise(paise);
        ASSERT_EQ(rupeesNumberText(amount), numberText(amount.rupees())) << paise;
    }
}

} // namespace
} // namespace morvik
