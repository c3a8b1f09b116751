/*
 * Checks the way from a template to a finished message: filling the fields in a text, choosing a
 * template for a category and channel, and rendering subject and body together. Filling and
 * choosing each have a table of cases run through one parameterised test. The choice looks at the
 * school's own templates first and then at the built-in ones, so several expected ids and the
 * rendered text depend on the built-in list.
 */
#include "app/features/communication/domain/message_template_rendering.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct TemplateFillCase {
    const char* name;
    const char* text;
    const char* filled;
};

class MessageTemplateFillTest : public ::testing::TestWithParam<TemplateFillCase> {};

TEST_P(MessageTemplateFillTest, FillsKnownFieldsAndLeavesTheRestVisible) {
    // One set of values serves all cases. The name "empty" is known but has no text, so its field
    // vanishes, while an unknown name stays as written. The value of "braces" looks like a field
    // itself, which shows whether inserted text is filled again.
    const MessageTemplateValues values{{QStringLiteral("studentName"), QStringLiteral("Ravi Kumar")},
                                       {QStringLiteral("amount"), QStringLiteral("\u20B9750.00")},
                                       {QStringLiteral("empty"), QString()},
                                       {QStringLiteral("braces"), QStringLiteral("{{amount}}")}};
    // The tables contain the rupee sign, which lies outside ASCII, so both texts are decoded as
    // UTF-8.
    EXPECT_EQ(fillMessageTemplateText(QString::fromUtf8(GetParam().text), values),
              QString::fromUtf8(GetParam().filled));
}

// Closing braces pair with the nearest opening ones: in "{{ {{amount}}" the first pair stays as
// plain text and the result is "{{ ₹750.00". Filling is a single pass, so "{{braces}}" ends as
// "{{amount}}" and not as the sum. Spaces around a name are ignored, but its case counts.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTemplateFillTest,
    ::testing::Values(
        TemplateFillCase{"NoFields", "Please pay at the earliest.", "Please pay at the earliest."},
        TemplateFillCase{"Empty", "", ""},
        TemplateFillCase{"Several", "Fee {{amount}} due for {{studentName}}.", "Fee ₹750.00 due for Ravi Kumar."},
        TemplateFillCase{"Repeated", "{{amount}} / {{amount}}", "₹750.00 / ₹750.00"},
        TemplateFillCase{"SpacesInsideBraces", "Dear {{ studentName }}", "Dear Ravi Kumar"},
        TemplateFillCase{"UnknownStaysVisible", "Due {{dueDate}} for {{studentName}}",
                         "Due {{dueDate}} for Ravi Kumar"},
        TemplateFillCase{"WrongCaseIsUnknown", "{{StudentName}}", "{{StudentName}}"},
        TemplateFillCase{"EmptyValue", "[{{empty}}]", "[]"}, TemplateFillCase{"EmptyName", "[{{}}]", "[{{}}]"},
        TemplateFillCase{"UnclosedStaysAsWritten", "Fee {{amount due", "Fee {{amount due"},
        TemplateFillCase{"UnclosedAfterAField", "{{amount}} then {{studentName", "₹750.00 then {{studentName"},
        TemplateFillCase{"NearestOpenBracesOpenTheField", "{{ {{amount}}", "{{ ₹750.00"},
        TemplateFillCase{"LoneClosingBraces", "}} {{amount}}", "}} ₹750.00"},
        TemplateFillCase{"ValueIsNotFilledAgain", "{{braces}}", "{{amount}}"},
        TemplateFillCase{"AdjacentFields", "{{amount}}{{studentName}}", "₹750.00Ravi Kumar"}),
    [](const ::testing::TestParamInfo<TemplateFillCase>& info) { return std::string(info.param.name); });

// Builds a school template that the tests can tell apart by its id; name and subject are the same
// for each one, and the locale keeps its default.
MessageTemplate schoolTemplate(const char* id, CommunicationChannel channel, CommunicationCategory category,
                               bool enabled = true) {
    return MessageTemplate{.id = QString::fromLatin1(id),
                           .category = category,
                           .channel = channel,
                           .name = QStringLiteral("Own"),
                           .subject = QStringLiteral("Dues"),
                           .body = QString::fromLatin1(id),
                           .enabled = enabled};
}

struct TemplateChoiceCase {
    const char* name;
    // Order matters: when two enabled templates fit, the first one is chosen.
    std::vector<MessageTemplate> school;
    CommunicationChannel channel;
    const char* chosenId;
};

class MessageTemplateChoiceTest : public ::testing::TestWithParam<TemplateChoiceCase> {};

TEST_P(MessageTemplateChoiceTest, PrefersTheSchoolsEnabledTemplateOfTheChannel) {
    // The category asked for is the same in each case, so a template fits or not by its own
    // category, its channel and its enabled flag.
    const std::optional<MessageTemplate> chosen =
        chooseMessageTemplate(GetParam().school, CommunicationCategory::feeReminder, GetParam().channel);
    // The next line dereferences the choice, so an empty one has to stop the test here.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->id, QString::fromLatin1(GetParam().chosenId));
}

using Ch = CommunicationChannel;
using Cat = CommunicationCategory;

// Disabling a school's template does not silence the message. With "off" disabled and "on" enabled
// the choice is "on"; with "off" alone it falls back to the built-in "sms_fee_reminder". A
// template for another channel or category leads to the same fallback.
INSTANTIATE_TEST_SUITE_P(
    Choices, MessageTemplateChoiceTest,
    ::testing::Values(
        TemplateChoiceCase{"NoSchoolTemplatesGivesTheBuiltInSms", {}, Ch::sms, "sms_fee_reminder"},
        TemplateChoiceCase{"NoSchoolTemplatesGivesTheBuiltInWhatsApp", {}, Ch::whatsapp, "wa_fee_reminder"},
        TemplateChoiceCase{"NoSchoolTemplatesGivesTheBuiltInPush", {}, Ch::fcm, "fcm_feeReminder"},
        TemplateChoiceCase{"TheSchoolsOwn", {schoolTemplate("own", Ch::fcm, Cat::feeReminder)}, Ch::fcm, "own"},
        TemplateChoiceCase{
            "FirstOfTheSchools",
            {schoolTemplate("first", Ch::sms, Cat::feeReminder), schoolTemplate("second", Ch::sms, Cat::feeReminder)},
            Ch::sms,
            "first"},
        TemplateChoiceCase{
            "DisabledOneIsPassedOver",
            {schoolTemplate("off", Ch::sms, Cat::feeReminder, false), schoolTemplate("on", Ch::sms, Cat::feeReminder)},
            Ch::sms,
            "on"},
        TemplateChoiceCase{"OnlyDisabledGivesTheBuiltIn",
                           {schoolTemplate("off", Ch::sms, Cat::feeReminder, false)},
                           Ch::sms,
                           "sms_fee_reminder"},
        TemplateChoiceCase{"AnotherChannelsIsNotUsed",
                           {schoolTemplate("whatsapp", Ch::whatsapp, Cat::feeReminder)},
                           Ch::sms,
                           "sms_fee_reminder"},
        TemplateChoiceCase{"AnotherCategorysIsNotUsed",
                           {schoolTemplate("receipt", Ch::sms, Cat::feeReceipt)},
                           Ch::sms,
                           "sms_fee_reminder"}),
    [](const ::testing::TestParamInfo<TemplateChoiceCase>& info) { return std::string(info.param.name); });

// The built-in list has email templates, a fee receipt among them, but none for a fee reminder.
// The choice is then empty, and a caller has to test for that before using it.
TEST(MessageTemplateChoice, NoneWhenNeitherTheSchoolNorTheSystemHasOne) {
    EXPECT_FALSE(chooseMessageTemplate({}, CommunicationCategory::feeReminder, CommunicationChannel::email));
}

TEST(MessageTemplateRender, FillsTheSubjectAndTheBody) {
    // Relies on the built-in list holding an SMS fee reminder, since an empty choice must not be
    // dereferenced.
    const MessageTemplate sms =
        *chooseMessageTemplate({}, CommunicationCategory::feeReminder, CommunicationChannel::sms);
    // Values are matched by name, so their order here need not follow the text, which uses
    // studentName before dueDate and schoolName last. The subject "Fee" holds no field and comes
    // out unchanged.
    const RenderedMessage rendered =
        renderMessageTemplate(sms, {{QStringLiteral("amount"), QStringLiteral("\u20B9750.00")},
                                    {QStringLiteral("studentName"), QStringLiteral("Ravi Kumar")},
                                    {QStringLiteral("dueDate"), QStringLiteral("2026-06-30")},
                                    {QStringLiteral("schoolName"), QStringLiteral("Green Valley")}});
    EXPECT_EQ(rendered,
              (RenderedMessage{QStringLiteral("Fee"),
                               QStringLiteral("Fee \u20B9750.00 due for Ravi Kumar by 2026-06-30. - Green Valley")}));
}

} // namespace
} // namespace morvik
