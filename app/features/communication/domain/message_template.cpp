/*
 * Writes message templates to JSON, reads them back and builds the list of shipped ones. Writer
 * and reader share the same eight keys, so a key changed in one must change in the other. The
 * shipped list is made in two steps: fixed wordings for WhatsApp, e-mail and SMS, then push
 * templates generated from a list of categories. Nothing is filled in here; the double-braced
 * fields stay in the text until fillMessageTemplateText replaces them.
 */
#include "app/features/communication/domain/message_template.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

Json messageTemplateToJson(const MessageTemplate& messageTemplate) {
    // Category and channel are written as names, not numbers, so reordering the enums leaves
    // stored templates readable, while renaming a value does not.
    return {{"id", toStd(messageTemplate.id)},
            {"category", toStd(communicationCategoryName(messageTemplate.category))},
            {"channel", toStd(communicationChannelName(messageTemplate.channel))},
            {"name", toStd(messageTemplate.name)},
            {"subject", toStd(messageTemplate.subject)},
            {"body", toStd(messageTemplate.body)},
            {"enabled", messageTemplate.enabled},
            {"locale", toStd(messageTemplate.locale)}};
}

FailureOr<MessageTemplate> messageTemplateFromJson(const Json& json) {
    if (!json.is_object()) return GenericFailure(QStringLiteral("A message template is not an object"));
    // No field is checked on its own as it is read. The reader is asked for the verdict once,
    // through result(), so a new field has to be read before that call.
    JsonFieldReader fields(json, FieldReadMode::strict);
    MessageTemplate read;
    read.id = fields.text("id");
    // A missing category goes through the same parser as a stored one, as the text "general".
    read.category = communicationCategoryFromString(fields.text("category", QStringLiteral("general")));
    // The lookup is exact, so "SMS" in capitals names no channel and the template becomes an fcm
    // one, just as with a missing channel. The read itself still succeeds.
    read.channel = findCommunicationChannel(fields.text("channel")).value_or(CommunicationChannel::fcm);
    read.name = fields.text("name");
    read.subject = fields.text("subject");
    read.body = fields.text("body");
    // A template stored without this flag counts as enabled, so chooseMessageTemplate can pick it.
    read.enabled = fields.flag("enabled", true);
    read.locale = fields.text("locale", QStringLiteral("en"));
    return fields.result(std::move(read));
}

namespace {

MessageTemplate builtInTemplate(const char* id, CommunicationChannel channel, CommunicationCategory category,
                                const char* name, const char* subject, const char* body) {
    return MessageTemplate{.id = QString::fromUtf8(id),
                           .category = category,
                           .channel = channel,
                           .name = QString::fromUtf8(name),
                           .subject = QString::fromUtf8(subject),
                           .body = QString::fromUtf8(body)};
}

} // namespace

// The field names in these texts are a contract with whoever supplies the values: a name without a
// value stays in the message, braces included. With schoolName "Hill School", otp "4821" and
// expiryMinutes "10", sms_otp reads "Hill School OTP: 4821. Valid 10 min."
std::vector<MessageTemplate> DefaultMessageTemplates::all() {
    using Ch = CommunicationChannel;
    using C = CommunicationCategory;
    // Each pair of category and channel occurs once in the whole list. Keep it so:
    // chooseMessageTemplate takes the first match, so a second template for the same pair would
    // never be picked from here. One category may appear under several channels, as attendance
    // does for WhatsApp, SMS and push.
    std::vector<MessageTemplate> templates{
        builtInTemplate("wa_homework", Ch::whatsapp, C::homework, "Homework Notification", "Homework",
                        "Dear {{parentName}}, homework for {{studentName}} ({{className}}): {{title}}. Due: "
                        "{{dueDate}}."),
        builtInTemplate("wa_attendance", Ch::whatsapp, C::attendance, "Attendance Alert", "Attendance",
                        "Dear {{parentName}}, {{studentName}} was marked {{status}} on {{date}}."),
        builtInTemplate("wa_fee_reminder", Ch::whatsapp, C::feeReminder, "Fee Reminder", "Fee Reminder",
                        "Dear {{parentName}}, fee of {{amount}} for {{studentName}} is due on {{dueDate}}. Please "
                        "pay at the earliest."),
        builtInTemplate("wa_exam_result", Ch::whatsapp, C::examResult, "Exam Result", "Exam Result",
                        "Dear {{parentName}}, {{studentName}} scored {{score}} in {{examName}}. Grade: {{grade}}."),
        builtInTemplate("wa_circular", Ch::whatsapp, C::circular, "Circular", "Circular",
                        "Circular from {{schoolName}}: {{title}}\n\n{{body}}"),
        builtInTemplate("wa_birthday", Ch::whatsapp, C::birthdayWishes, "Birthday Wishes", "Happy Birthday",
                        "Happy Birthday {{name}}! Wishing you a wonderful year ahead from {{schoolName}}."),
        builtInTemplate("wa_admission_confirmation", Ch::whatsapp, C::admissionConfirmation, "Admission Confirmation",
                        "Admission Confirmed",
                        "Dear {{parentName}}, admission for {{studentName}} is confirmed. Class: {{className}}. "
                        "Ref: {{admissionId}}."),
        builtInTemplate("wa_leave_approval", Ch::whatsapp, C::leaveApproval, "Leave Approval", "Leave Status",
                        "Dear {{name}}, your leave request ({{fromDate}} to {{toDate}}) has been {{status}}."),
        builtInTemplate("email_otp", Ch::email, C::otp, "OTP Email", "Your OTP for {{schoolName}}",
                        "Your one-time password is {{otp}}. It expires in {{expiryMinutes}} minutes. Do not share "
                        "this code."),
        builtInTemplate("email_fee_receipt", Ch::email, C::feeReceipt, "Fee Receipt",
                        "Fee Receipt \u2014 {{receiptNo}}",
                        "Dear {{parentName}},\n\nPayment of {{amount}} received for {{studentName}}.\nReceipt: "
                        "{{receiptNo}}\nDate: {{date}}\n\nThank you,\n{{schoolName}}"),
        builtInTemplate("email_admission", Ch::email, C::admission, "Admission Email",
                        "Admission Update \u2014 {{studentName}}",
                        "Dear {{parentName}},\n\n{{message}}\n\nAdmission ID: {{admissionId}}\n\n{{schoolName}}"),
        builtInTemplate("email_result", Ch::email, C::result, "Result Email", "Results \u2014 {{examName}}",
                        "Dear {{parentName}},\n\nResults for {{studentName}} in {{examName}}:\n{{scoreDetails}}\n\n"
                        "{{schoolName}}"),
        builtInTemplate("email_homework_summary", Ch::email, C::homeworkSummary, "Homework Summary",
                        "Homework Summary \u2014 {{className}}",
                        "Dear {{recipientName}},\n\nHomework summary for {{period}}:\n{{summary}}\n\n{{schoolName}}"),
        builtInTemplate("email_circular", Ch::email, C::circular, "Circular Email", "{{title}}",
                        "Dear Parent/Guardian,\n\n{{body}}\n\nRegards,\n{{schoolName}}"),
        builtInTemplate("sms_otp", Ch::sms, C::otp, "OTP SMS", "OTP",
                        "{{schoolName}} OTP: {{otp}}. Valid {{expiryMinutes}} min."),
        builtInTemplate("sms_attendance", Ch::sms, C::attendance, "Attendance SMS", "Attendance",
                        "{{studentName}} marked {{status}} on {{date}}. - {{schoolName}}"),
        builtInTemplate("sms_fee_reminder", Ch::sms, C::feeReminder, "Fee Reminder SMS", "Fee",
                        "Fee {{amount}} due for {{studentName}} by {{dueDate}}. - {{schoolName}}"),
        builtInTemplate("sms_emergency", Ch::sms, C::emergencyNotice, "Emergency SMS", "Emergency",
                        "EMERGENCY from {{schoolName}}: {{message}}"),
        builtInTemplate("sms_admission", Ch::sms, C::admission, "Admission SMS", "Admission",
                        "Admission update for {{studentName}}: {{status}}. Ref {{admissionId}}. - {{schoolName}}"),
    };
    // One push template per category that push messages are sent for, worded by the category's label.
    for (const C category : {C::homework, C::attendance, C::feeReminder, C::examReminder, C::circular, C::announcement,
                             C::emergencyNotice}) {
        // A category outside this loop's list has no shipped push template; for otp over fcm,
        // chooseMessageTemplate finds one only among the school's own.
        const QString label = communicationCategoryLabel(category);
        // The id comes from the category's name and the visible words from its label, so rewording
        // a label leaves the id unchanged. The body has no wording of its own: title "Sports day"
        // and body "Bring water" give just those two lines, and a sender that leaves out either
        // value shows its braces to the reader.
        templates.push_back(MessageTemplate{.id = QStringLiteral("fcm_") + communicationCategoryName(category),
                                            .category = category,
                                            .channel = Ch::fcm,
                                            .name = label + QStringLiteral(" Push"),
                                            .subject = label,
                                            .body = QStringLiteral("{{title}}\n{{body}}")});
    }
    // Holds 26 templates: 8 for WhatsApp, 6 for e-mail, 5 for SMS and 7 for push.
    return templates;
}

} // namespace morvik
