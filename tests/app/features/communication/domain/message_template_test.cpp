/*
 * Pins the built-in message templates word for word, and the JSON form in which a template is
 * stored. A table of expected texts is compared with DefaultMessageTemplates::all() position by
 * position, so both lists have to change together and in the same order. For the JSON form, one
 * built-in template is written and read back, and a table of partial documents then shows which
 * values the reader replaces by defaults and which it refuses.
 */
#include "app/features/communication/domain/message_template.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The built-in templates as people read them, in their order.
struct BuiltInText {
    const char* id;
    // Channel and category are held as text and compared through the name functions, so the table
    // pins their stored spelling as well as the choice of value.
    const char* channel;
    const char* category;
    const char* name;
    const char* subject;
    // The field names in braces have to match the names under which callers supply values. A
    // renamed field would stay visible in the message, since filling leaves unknown names as
    // written.
    const char* body;
};

// Holds eight WhatsApp entries, six for email, five for SMS and seven for push, 26 in all. Tests
// below use positions in this order: index 0 is the homework notification and index 9 the email
// fee receipt, so an entry inserted before them shifts both. The ids do not follow one pattern, as
// "sms_fee_reminder" and "fcm_feeReminder" show, so they cannot be derived from channel and
// category.
const std::vector<BuiltInText> builtInTexts{
    {"wa_homework", "whatsapp", "homework", "Homework Notification", "Homework",
     "Dear {{parentName}}, homework for {{studentName}} ({{className}}): {{title}}. Due: {{dueDate}}."},
    {"wa_attendance", "whatsapp", "attendance", "Attendance Alert", "Attendance",
     "Dear {{parentName}}, {{studentName}} was marked {{status}} on {{date}}."},
    {"wa_fee_reminder", "whatsapp", "feeReminder", "Fee Reminder", "Fee Reminder",
     "Dear {{parentName}}, fee of {{amount}} for {{studentName}} is due on {{dueDate}}. Please pay at the earliest."},
    {"wa_exam_result", "whatsapp", "examResult", "Exam Result", "Exam Result",
     "Dear {{parentName}}, {{studentName}} scored {{score}} in {{examName}}. Grade: {{grade}}."},
    {"wa_circular", "whatsapp", "circular", "Circular", "Circular",
     "Circular from {{schoolName}}: {{title}}\n\n{{body}}"},
    {"wa_birthday", "whatsapp", "birthdayWishes", "Birthday Wishes", "Happy Birthday",
     "Happy Birthday {{name}}! Wishing you a wonderful year ahead from {{schoolName}}."},
    {"wa_admission_confirmation", "whatsapp", "admissionConfirmation", "Admission Confirmation", "Admission Confirmed",
     "Dear {{parentName}}, admission for {{studentName}} is confirmed. Class: {{className}}. Ref: {{admissionId}}."},
    {"wa_leave_approval", "whatsapp", "leaveApproval", "Leave Approval", "Leave Status",
     "Dear {{name}}, your leave request ({{fromDate}} to {{toDate}}) has been {{status}}."},
    {"email_otp", "email", "otp", "OTP Email", "Your OTP for {{schoolName}}",
     "Your one-time password is {{otp}}. It expires in {{expiryMinutes}} minutes. Do not share this code."},
    {"email_fee_receipt", "email", "feeReceipt", "Fee Receipt", "Fee Receipt — {{receiptNo}}",
     "Dear {{parentName}},\n\nPayment of {{amount}} received for {{studentName}}.\nReceipt: {{receiptNo}}\nDate: "
     "{{date}}\n\nThank you,\n{{schoolName}}"},
    {"email_admission", "email", "admission", "Admission Email", "Admission Update — {{studentName}}",
     "Dear {{parentName}},\n\n{{message}}\n\nAdmission ID: {{admissionId}}\n\n{{schoolName}}"},
    {"email_result", "email", "result", "Result Email", "Results — {{examName}}",
     "Dear {{parentName}},\n\nResults for {{studentName}} in {{examName}}:\n{{scoreDetails}}\n\n{{schoolName}}"},
    {"email_homework_summary", "email", "homeworkSummary", "Homework Summary", "Homework Summary — {{className}}",
     "Dear {{recipientName}},\n\nHomework summary for {{period}}:\n{{summary}}\n\n{{schoolName}}"},
    {"email_circular", "email", "circular", "Circular Email", "{{title}}",
     "Dear Parent/Guardian,\n\n{{body}}\n\nRegards,\n{{schoolName}}"},
    {"sms_otp", "sms", "otp", "OTP SMS", "OTP", "{{schoolName}} OTP: {{otp}}. Valid {{expiryMinutes}} min."},
    {"sms_attendance", "sms", "attendance", "Attendance SMS", "Attendance",
     "{{studentName}} marked {{status}} on {{date}}. - {{schoolName}}"},
    {"sms_fee_reminder", "sms", "feeReminder", "Fee Reminder SMS", "Fee",
     "Fee {{amount}} due for {{studentName}} by {{dueDate}}. - {{schoolName}}"},
    {"sms_emergency", "sms", "emergencyNotice", "Emergency SMS", "Emergency",
     "EMERGENCY from {{schoolName}}: {{message}}"},
    {"sms_admission", "sms", "admission", "Admission SMS", "Admission",
     "Admission update for {{studentName}}: {{status}}. Ref {{admissionId}}. - {{schoolName}}"},
    {"fcm_homework", "fcm", "homework", "Homework Push", "Homework", "{{title}}\n{{body}}"},
    {"fcm_attendance", "fcm", "attendance", "Attendance Push", "Attendance", "{{title}}\n{{body}}"},
    {"fcm_feeReminder", "fcm", "feeReminder", "Fee Reminder Push", "Fee Reminder", "{{title}}\n{{body}}"},
    {"fcm_examReminder", "fcm", "examReminder", "Exam Reminder Push", "Exam Reminder", "{{title}}\n{{body}}"},
    {"fcm_circular", "fcm", "circular", "Circular Push", "Circular", "{{title}}\n{{body}}"},
    {"fcm_announcement", "fcm", "announcement", "Announcement Push", "Announcement", "{{title}}\n{{body}}"},
    {"fcm_emergencyNotice", "fcm", "emergencyNotice", "Emergency Notice Push", "Emergency Notice",
     "{{title}}\n{{body}}"},
};

TEST(DefaultMessageTemplates, AreTheTwentySixShippedTextsInTheirOrderEnabledInEnglish) {
    const std::vector<MessageTemplate> all = DefaultMessageTemplates::all();
    // Has to stop the test on a mismatch: the loop runs over the shipped list but indexes the
    // table too, and a longer shipped list would read past the table's end.
    ASSERT_EQ(all.size(), builtInTexts.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const BuiltInText& expected = builtInTexts[i];
        const MessageTemplate& shipped = all[i];
        // Reported by index, because with a wrong id the position is the clearest pointer to the
        // entry. The later checks name the expected id.
        EXPECT_EQ(shipped.id, QString::fromUtf8(expected.id)) << i;
        EXPECT_EQ(communicationChannelName(shipped.channel), expected.channel) << expected.id;
        EXPECT_EQ(communicationCategoryName(shipped.category), expected.category) << expected.id;
        EXPECT_EQ(shipped.name, QString::fromUtf8(expected.name)) << expected.id;
        EXPECT_EQ(shipped.subject, QString::fromUtf8(expected.subject)) << expected.id;
        EXPECT_EQ(shipped.body, QString::fromUtf8(expected.body)) << expected.id;
        // The enabled flag and the locale are the same for the whole list, so they are checked
        // here and have no column in the table.
        EXPECT_TRUE(shipped.enabled) << expected.id;
        EXPECT_EQ(shipped.locale, "en") << expected.id;
    }
    // Index 9 has the subject "Fee Receipt — {{receiptNo}}". Testing for the code point 0x2014
    // does not depend on how the characters typed in the table are decoded.
    EXPECT_TRUE(all[9].subject.contains(QChar(0x2014))) << "the em dash itself, not a hyphen";
}

TEST(DefaultMessageTemplates, EachCallGivesItsOwnList) {
    // One entry is renamed and one dropped, which leaves 25 in this list. The calls below must
    // still give 26 entries with the old first name.
    std::vector<MessageTemplate> first = DefaultMessageTemplates::all();
    first.front().name = "Changed";
    first.pop_back();
    // The count is a literal here, so adding or removing a template means changing this number as
    // well as the table.
    EXPECT_EQ(DefaultMessageTemplates::all().size(), 26u);
    EXPECT_EQ(DefaultMessageTemplates::all().front().name, "Homework Notification");
}

TEST(MessageTemplateJson, WritesEveryFieldInOrderAndReadsItBack) {
    // The email fee receipt makes a telling sample: its subject has a dash outside ASCII and its
    // body has line breaks, and both have to survive the round trip.
    const MessageTemplate original = DefaultMessageTemplates::all()[9];
    const Json json = messageTemplateToJson(original);
    std::vector<std::string> keys;
    // Gathers the keys as the document yields them, so the order is checked as well as the set.
    // This needs a Json type that keeps the order of insertion; sorted keys would begin with
    // "body" instead of "id".
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "category", "channel", "name", "subject", "body", "enabled", "locale"}));
    // Both enums are written by name, not as a number or label: "feeReceipt", not "Fee Receipt".
    EXPECT_EQ(json["channel"], "email");
    EXPECT_EQ(json["category"], "feeReceipt");
    EXPECT_EQ(messageTemplateFromJson(json).value(), original);
}

struct TemplateReadCase {
    const char* name;
    Json stored;
    std::optional<CommunicationChannel> channel; // none: the read fails
    // These defaults match what the reader gives for an absent field, so a case states only what
    // departs from them. The case with an empty object checks them directly: push, general,
    // enabled and "en".
    CommunicationCategory category = CommunicationCategory::general;
    bool enabled = true;
    const char* locale = "en";
};

class MessageTemplateRead : public ::testing::TestWithParam<TemplateReadCase> {};

TEST_P(MessageTemplateRead, FollowsTheStoredFieldsRules) {
    const TemplateReadCase& c = GetParam();
    const FailureOr<MessageTemplate> read = messageTemplateFromJson(c.stored);
    // Works in both directions: a refused read fails the test where a channel is expected, and a
    // successful one fails it where none is. Past this line the two agree, so a successful read
    // also means that the channel below may be dereferenced.
    ASSERT_EQ(bool(read), c.channel.has_value()) << c.name;
    // A read that was meant to fail leaves no template to compare.
    if (!read) return;
    EXPECT_EQ(read->channel, *c.channel) << c.name;
    EXPECT_EQ(read->category, c.category) << c.name;
    EXPECT_EQ(read->enabled, c.enabled) << c.name;
    EXPECT_EQ(read->locale, c.locale) << c.name;
}

// The reader is lenient about unknown words but strict about types: the channel "fax" becomes push
// and the category "gossip" becomes general, while the number 1 as a channel fails the read. The
// two enums also differ: a category is found by its label "Fee Reminder", but a channel only by
// its exact name, so "Email" becomes push and not email.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTemplateRead,
    ::testing::Values(TemplateReadCase{"nothing stored", Json::object(), CommunicationChannel::fcm},
                      TemplateReadCase{"a channel by its exact name", {{"channel", "sms"}}, CommunicationChannel::sms},
                      TemplateReadCase{"a channel in capitals is no name, so push",
                                       {{"channel", "Email"}},
                                       CommunicationChannel::fcm},
                      TemplateReadCase{"an unknown channel is push", {{"channel", "fax"}}, CommunicationChannel::fcm},
                      TemplateReadCase{"a category by its label",
                                       {{"category", "Fee Reminder"}},
                                       CommunicationChannel::fcm,
                                       CommunicationCategory::feeReminder},
                      TemplateReadCase{"an unknown category is general",
                                       {{"category", "gossip"}},
                                       CommunicationChannel::fcm,
                                       CommunicationCategory::general},
                      TemplateReadCase{"stored flags and locale",
                                       {{"enabled", false}, {"locale", "hi"}},
                                       CommunicationChannel::fcm,
                                       CommunicationCategory::general,
                                       false,
                                       "hi"},
                      TemplateReadCase{"a number for a text fails", {{"name", 7}}, std::nullopt},
                      TemplateReadCase{"a number for the channel fails", {{"channel", 1}}, std::nullopt},
                      TemplateReadCase{"a text for the flag fails", {{"enabled", "yes"}}, std::nullopt},
                      TemplateReadCase{"a number for the id fails", {{"id", 3}}, std::nullopt}),
    [](const auto& info) {
        // The names contain spaces and commas, which GoogleTest does not accept in a test name, so
        // each character that is no letter or digit becomes an underscore: "a number for the id
        // fails" turns into "a_number_for_the_id_fails". Names that differ only in such characters
        // would clash.
        std::string name = info.param.name;
        // The character is cast to unsigned char because std::isalnum is undefined for negative
        // values other than EOF, and a plain char may be negative.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
} // namespace morvik
