/*
 * Turns a category into its texts and a text back into a category, both from one constant table.
 * The way out indexes the table by the enum's value; the way in normalizes the text, searches the
 * names, then a list of other spellings, and falls back to `general`. A new category therefore
 * needs its enum value and its row at the same position.
 */
#include "app/core/push/communication_category.h"

#include <array>
#include <utility>

namespace morvik {

namespace {

// Plain `const char*` lets the table be constexpr. The texts are read with `fromLatin1`, so they
// have to stay within Latin-1.
struct CategoryTexts {
    CommunicationCategory category;
    const char* name;
    const char* label;
    const char* uiCategory;
};

constexpr std::array<CategoryTexts, 17> categoryTexts{{
    {CommunicationCategory::homework, "homework", "Homework", "Info"},
    {CommunicationCategory::attendance, "attendance", "Attendance", "Info"},
    {CommunicationCategory::feeReminder, "feeReminder", "Fee Reminder", "Warning"},
    {CommunicationCategory::examReminder, "examReminder", "Exam Reminder", "Warning"},
    {CommunicationCategory::examResult, "examResult", "Exam Result", "Success"},
    {CommunicationCategory::circular, "circular", "Circular", "Info"},
    {CommunicationCategory::announcement, "announcement", "Announcement", "Info"},
    {CommunicationCategory::emergencyNotice, "emergencyNotice", "Emergency Notice", "Alert"},
    {CommunicationCategory::otp, "otp", "OTP", "Info"},
    {CommunicationCategory::feeReceipt, "feeReceipt", "Fee Receipt", "Success"},
    {CommunicationCategory::admission, "admission", "Admission", "Info"},
    {CommunicationCategory::admissionConfirmation, "admissionConfirmation", "Admission Confirmation", "Success"},
    {CommunicationCategory::birthdayWishes, "birthdayWishes", "Birthday Wishes", "Info"},
    {CommunicationCategory::leaveApproval, "leaveApproval", "Leave Approval", "Success"},
    {CommunicationCategory::homeworkSummary, "homeworkSummary", "Homework Summary", "Info"},
    {CommunicationCategory::result, "result", "Result", "Success"},
    {CommunicationCategory::general, "general", "General", "Info"},
}};

// Keys are compared as they stand with the normalized text, so they have to be lower case without
// spaces, underscores or hyphens; a key "fee_reminders" would never match.
constexpr std::array<std::pair<const char*, CommunicationCategory>, 9> otherSpellings{{
    {"feereminders", CommunicationCategory::feeReminder},
    {"examreminders", CommunicationCategory::examReminder},
    {"examresults", CommunicationCategory::examResult},
    {"emergency", CommunicationCategory::emergencyNotice},
    {"receipt", CommunicationCategory::feeReceipt},
    {"birthday", CommunicationCategory::birthdayWishes},
    {"leave", CommunicationCategory::leaveApproval},
    {"circulars", CommunicationCategory::circular},
    {"announcements", CommunicationCategory::announcement},
}};

const CategoryTexts& textsOf(CommunicationCategory category) {
    // Relies on the rows standing in declaration order: `feeReminder` has the value 2 and reads
    // the third row. The index is not checked, so `category` has to be a declared value.
    return categoryTexts[static_cast<std::size_t>(category)];
}

} // namespace

QString communicationCategoryName(CommunicationCategory category) {
    return QString::fromLatin1(textsOf(category).name);
}

QString communicationCategoryDebugText(CommunicationCategory category) {
    return QStringLiteral("CommunicationCategory.") + communicationCategoryName(category);
}

QString communicationCategoryLabel(CommunicationCategory category) {
    return QString::fromLatin1(textsOf(category).label);
}

QString communicationCategoryUiCategory(CommunicationCategory category) {
    return QString::fromLatin1(textsOf(category).uiCategory);
}

CommunicationCategory communicationCategoryFromString(const QString& text) {
    QString normalized = text.toLower();
    normalized.remove(u' ').remove(u'_').remove(u'-');
    // "FEE-REMINDER" becomes "feereminder" and matches a name here; "Fee_Reminders" becomes
    // "feereminders", which no name equals, and is found in the second list.
    for (const CategoryTexts& texts : categoryTexts) {
        if (normalized == QString::fromLatin1(texts.name).toLower()) return texts.category;
    }
    for (const auto& [spelling, category] : otherSpellings) {
        if (normalized == QLatin1String(spelling)) return category;
    }
    return CommunicationCategory::general;
}

} // namespace morvik
