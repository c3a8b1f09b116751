/*
 * Checks the two parsers that turn typed rupee amounts into Money, counted in paise at 100 to the
 * rupee. Both test classes share MoneyInputCase and run a table of text and expected paise:
 * parseMoneyInput takes amounts above zero only, parseSignedMoneyInput also zero and negative
 * ones. Text that does not fit gives no value, and nothing is rounded.
 */
#include "app/core/utils/money_input.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct MoneyInputCase {
    const char* text;
    // No value means the text must be refused.
    std::optional<qint64> paise;
};

class MoneyInputTest : public ::testing::TestWithParam<MoneyInputCase> {};

TEST_P(MoneyInputTest, TakesPositiveRupeesToThePaisaOnly) {
    const std::optional<Money> parsed = parseMoneyInput(QString::fromUtf8(GetParam().text));
    // Stops on a mismatch, so the expected amount below is dereferenced only when it exists.
    ASSERT_EQ(parsed.has_value(), GetParam().paise.has_value()) << GetParam().text;
    if (parsed) EXPECT_EQ(parsed->paise(), *GetParam().paise) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyInputTest,
                         ::testing::Values(MoneyInputCase{"100.5", 10050}, MoneyInputCase{"1250.10", 125010},
                                           MoneyInputCase{" 7 ", 700}, MoneyInputCase{"0.01", 1},
                                           MoneyInputCase{"9999999999999.99", 999999999999999},
                                           MoneyInputCase{"0.004", std::nullopt},
                                           MoneyInputCase{"100.005", std::nullopt}, MoneyInputCase{"-5", std::nullopt},
                                           MoneyInputCase{"0", std::nullopt}, MoneyInputCase{"0.00", std::nullopt},
                                           MoneyInputCase{"abc", std::nullopt}, MoneyInputCase{"", std::nullopt},
                                           MoneyInputCase{"5.", std::nullopt}, MoneyInputCase{".5", std::nullopt},
                                           MoneyInputCase{"1e3", std::nullopt}, MoneyInputCase{"+5", std::nullopt},
                                           MoneyInputCase{"10000000000000", std::nullopt}));

class SignedMoneyInputTest : public ::testing::TestWithParam<MoneyInputCase> {};

TEST_P(SignedMoneyInputTest, TakesRupeesOfEitherSignToThePaisaOnly) {
    const std::optional<Money> parsed = parseSignedMoneyInput(QString::fromUtf8(GetParam().text));
    ASSERT_EQ(parsed.has_value(), GetParam().paise.has_value()) << GetParam().text;
    if (parsed) EXPECT_EQ(parsed->paise(), *GetParam().paise) << GetParam().text;
}

// A minus must stand directly before a digit, so "- 5", "--5" and "-.5" are refused, and so is a
// plus. "-0" is plain zero, and the limit of 13 whole digits holds on the negative side too.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedMoneyInputTest,
    ::testing::Values(MoneyInputCase{"-5", -500}, MoneyInputCase{" -75.25 ", -7525}, MoneyInputCase{"0", 0},
                      MoneyInputCase{"-0", 0}, MoneyInputCase{"0.00", 0}, MoneyInputCase{"100.5", 10050},
                      MoneyInputCase{"-9999999999999.99", -999999999999999}, MoneyInputCase{"100.005", std::nullopt},
                      MoneyInputCase{"-0.001", std::nullopt}, MoneyInputCase{"1e9", std::nullopt},
                      MoneyInputCase{"abc", std::nullopt}, MoneyInputCase{"", std::nullopt},
                      MoneyInputCase{"-", std::nullopt}, MoneyInputCase{"--5", std::nullopt},
                      MoneyInputCase{"- 5", std::nullopt}, MoneyInputCase{"+5", std::nullopt},
                      MoneyInputCase{"5-", std::nullopt}, MoneyInputCase{"-.5", std::nullopt},
                      MoneyInputCase{"inf", std::nullopt}, MoneyInputCase{"-10000000000000", std::nullopt}));

} // namespace
} // namespace morvik
