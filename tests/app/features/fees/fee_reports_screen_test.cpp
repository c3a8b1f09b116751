/*
 * Opens the reports page through its route and checks the report titles in order, with a warning
 * widget trailing the pending fee report.
 */
#include "app/features/fees/presentation/fee_reports_screen.h"

#include "fee_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::FeeScreensTest;

TEST_F(FeeScreensTest, TheReportNamesWithThePendingOneMarked) {
    open(QStringLiteral("/dashboard/financials/reports"));
    QStringList names;
    for (ListTile* tile : tiles())
        names << tile->title();
    EXPECT_EQ(names, (QStringList{"Daily Collection Report", "Monthly Collection Report", "Pending Fee Report",
                                  "Defaulter List", "Class-wise Collection"}));
    const std::vector<ListTile*> all = tiles();
    // Index 2 is the third title above; the assertion stops the test before a null trailing widget
    // is dereferenced.
    ASSERT_TRUE(all[2]->trailing());
    EXPECT_EQ(all[2]->trailing()->objectName(), QStringLiteral("feeReportWarning"));
    EXPECT_FALSE(all[0]->trailing());
}

} // namespace
} // namespace morvik
