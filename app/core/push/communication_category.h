#pragma once

#include <QtCore/QString>

namespace morvik {

// What a message is about, in declaration order.
enum class CommunicationCategory {
    homework,
    attendance,
    feeReminder,
    examReminder,
    examResult,
    circular,
    announcement,
    emergencyNotice,
    otp,
    feeReceipt,
    admission,
    admissionConfirmation,
    birthdayWishes,
    leaveApproval,
    homeworkSummary,
    result,
    general,
};

// The value's name ("feeReminder").
QString communicationCategoryName(CommunicationCategory category);
// The debug text: the type's name, a point and the value's name ("CommunicationCategory.feeReminder").
QString communicationCategoryDebugText(CommunicationCategory category);
// The display label ("Fee Reminder").
QString communicationCategoryLabel(CommunicationCategory category);
// The category of an in-app notification: "Alert", "Warning", "Success" or "Info".
QString communicationCategoryUiCategory(CommunicationCategory category);
// Case, spaces, underscores and hyphens do not matter, a few plural and short spellings are
// accepted, and anything else is `general`.
CommunicationCategory communicationCategoryFromString(const QString& text);

} // namespace morvik
