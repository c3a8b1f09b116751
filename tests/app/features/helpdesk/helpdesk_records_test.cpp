/*
 * Checks which statuses leave a complaint open and that counting a list agrees with the check on
 * one complaint.
 */
#include "app/features/helpdesk/domain/helpdesk_records.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct OpenCase {
    const char* status;
    bool open;
};

class ComplaintOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ComplaintOpen, IsOpenUnlessExactlyResolvedOrClosed) {
    Complaint complaint;
    complaint.status = QString::fromUtf8(GetParam().status);
    EXPECT_EQ(complaint.isOpen(), GetParam().open) << GetParam().status;
    // The same complaint goes in twice, so the count is 2 or 0.
    EXPECT_EQ(openComplaintCount({complaint, complaint}), GetParam().open ? 2 : 0);
}

// Matching is case-sensitive: "resolved" stays open, as does an empty status.
INSTANTIATE_TEST_SUITE_P(Statuses, ComplaintOpen,
                         ::testing::Values(OpenCase{"Resolved", false}, OpenCase{"Closed", false},
                                           OpenCase{"resolved", true}, OpenCase{"Pending", true}, OpenCase{"", true}));

} // namespace
} // namespace morvik
