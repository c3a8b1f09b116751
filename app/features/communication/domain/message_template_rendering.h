#pragma once

#include "app/core/push/communication_category.h"
#include "app/features/communication/domain/communication_vocabulary.h"
#include "app/features/communication/domain/message_template.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The values a template's fields are filled with, by field name ("studentName" -> "Ravi Kumar").
using MessageTemplateValues = QHash<QString, QString>;

// A template's subject and body with their fields filled.
struct RenderedMessage {
    QString subject;
    QString body;

    bool operator==(const RenderedMessage&) const = default;
};

// Replaces each "{{name}}" whose name (spaces around it inside the braces do not count) has a value; a field
// without a value, and braces that do not close, stay as written, so a mistyped field shows in the message.
// Values are put in as they are: a value that itself holds braces is not filled again.
QString fillMessageTemplateText(const QString& text, const MessageTemplateValues& values);

// Both the subject and the body filled.
RenderedMessage renderMessageTemplate(const MessageTemplate& messageTemplate, const MessageTemplateValues& values);

// The template a message of the category and channel is worded by: the first enabled one of the school's, in
// their order; else the built-in one; none when neither has one.
std::optional<MessageTemplate> chooseMessageTemplate(const std::vector<MessageTemplate>& schoolTemplates,
                                                     CommunicationCategory category, CommunicationChannel channel);

} // namespace morvik
