/*
 * Checks the structures page in its empty and filled states, using the fixture from the shared
 * harness and amounts held as Money.
 */
#include "app/features/fees/presentation/fee_structure_list_screen.h"

#include "fee_screens_harness.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::FeeScreensTest;

TEST_F(FeeScreensTest, StructuresWithTheirTotalsOrTheEmptyText) {
    open(QStringLiteral("/dashboard/financials/structures"));
    EXPECT_EQ(centredText(), QStringLiteral("No fee structures found."));

    // The eight amounts, one of them zero, add up to 29,500 rupees, which the subtitle shows with
    // grouping and two decimals.
    env_.fees->structures = {FeeStructure{"fs1", "A", "2025-2026", "5", rupees(5000), rupees(20000), rupees(1000),
                                          Money(), rupees(500), rupees(750), rupees(2000), rupees(250)}};
    go(QStringLiteral("/dashboard/financials"));
    go(QStringLiteral("/dashboard/financials/structures"));
    const std::vector<ListTile*> rows = tiles();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Class 5"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Total: \u20B929,500.00"));
    ASSERT_TRUE(rows[0]->trailing());
    EXPECT_EQ(rows[0]->trailing()->objectName(), QStringLiteral("feeStructureEdit"));
}

} // namespace
} // namespace morvik
