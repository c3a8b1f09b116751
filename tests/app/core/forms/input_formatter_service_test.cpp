/*
 * Checks how input filters decide what a field keeps after an edit. Each case gives the filters,
 * the text before the edit and the text the edit would leave, and expects the text that stays. The
 * filters come from the ready-made sets of InputFormatterService.
 */
#include "app/core/forms/input_formatter_service.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct FilterCase {
    const char* name;
    InputFilters filters;
    // An edit is judged as a whole text, so typing, pasting and deleting all look alike here.
    QString before;
    QString edited;
    QString kept;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class InputFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(InputFilterTable, KeepWhatTheFieldAllows) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(applyInputFilters(c.filters, c.before, c.edited), c.kept);
}

// Dropping comes before cutting: "11-00-01-99" becomes "11000199" and then "110001", while cutting
// to six characters first would leave only "1100". Digits means 0 to 9, so those of other scripts
// go as letters do.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFilterTable,
    ::testing::Values(
        FilterCase{"a typed letter is dropped", InputFormatterService::numeric(), "98", "98a", "98"},
        FilterCase{"a pasted number keeps its digits", InputFormatterService::numeric(), "", "98-765 43210",
                   "9876543210"},
        FilterCase{"digits of another script are dropped", InputFormatterService::numeric(), "", "९८7", "7"},
        FilterCase{"no limit without a maximum", InputFormatterService::numeric(), "", "12345678901234567890",
                   "12345678901234567890"},
        FilterCase{"a paste over the limit is cut", InputFormatterService::numeric(6), "", "1100019999", "110001"},
        FilterCase{"signs go before the limit counts", InputFormatterService::numeric(6), "", "11-00-01-99", "110001"},
        FilterCase{"a full field refuses one more digit", InputFormatterService::numeric(6), "110001", "1100012",
                   "110001"},
        FilterCase{"deleting is always allowed", InputFormatterService::phone(), "9876543210", "987654321",
                   "987654321"},
        FilterCase{"a mobile number takes ten digits", InputFormatterService::phone(), "987654321", "98765432101",
                   "9876543210"},
        FilterCase{"a full mobile number refuses an eleventh", InputFormatterService::phone(), "9876543210",
                   "98765432101", "9876543210"}));

} // namespace
} // namespace morvik
