/*
 * Checks how free text is read as a communication category, and the label and interface category
 * given for one. Text that matches nothing gives general, so reading has no failure to handle.
 */
#include "app/core/push/communication_category.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace morvik {
namespace {

TEST(CommunicationCategory, ReadsEverySpellingAndFallsBackToGeneral) {
    // Case, blanks, underscores and hyphens do not count, so "Fee Reminder", "fee_reminder" and
    // "FEE-REMINDER" are one category, and the plural reads the same. "emergency" is enough for an
    // emergency notice, while "Notice" alone is not and falls back to general.
    const std::vector<std::pair<QString, CommunicationCategory>> cases{
        {QStringLiteral("Fee Reminder"), CommunicationCategory::feeReminder},
        {QStringLiteral("fee_reminder"), CommunicationCategory::feeReminder},
        {QStringLiteral("FEE-REMINDER"), CommunicationCategory::feeReminder},
        {QStringLiteral("feereminders"), CommunicationCategory::feeReminder},
        {QStringLiteral("Emergency Notice"), CommunicationCategory::emergencyNotice},
        {QStringLiteral("emergency"), CommunicationCategory::emergencyNotice},
        {QStringLiteral("OTP"), CommunicationCategory::otp},
        {QStringLiteral("announcements"), CommunicationCategory::announcement},
        {QStringLiteral(""), CommunicationCategory::general},
        {QStringLiteral("Notice"), CommunicationCategory::general},
        {QStringLiteral("Holiday"), CommunicationCategory::general},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(communicationCategoryFromString(text), expected) << text.toStdString();
    EXPECT_EQ(communicationCategoryLabel(CommunicationCategory::admissionConfirmation),
              QStringLiteral("Admission Confirmation"));
    EXPECT_EQ(communicationCategoryUiCategory(CommunicationCategory::emergencyNotice), QStringLiteral("Alert"));
}

} // namespace
} // namespace morvik
