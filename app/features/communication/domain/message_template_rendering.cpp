/*
 * Picks the template for a message and fills its fields. The school's templates are searched
 * before the shipped ones by the same rule. Filling walks the text once from left to right and
 * appends to a separate string, so inserted values are never scanned for fields.
 */
#include "app/features/communication/domain/message_template_rendering.h"

#include <algorithm>

namespace morvik {

namespace {

const QString templateFieldOpen = QStringLiteral("{{");
const QString templateFieldClose = QStringLiteral("}}");

// Returns a copy because one caller passes a temporary list, into which a pointer or iterator
// would dangle.
std::optional<MessageTemplate> templateFor(const std::vector<MessageTemplate>& templates,
                                           CommunicationCategory category, CommunicationChannel channel) {
    const auto found = std::find_if(templates.begin(), templates.end(), [&](const MessageTemplate& candidate) {
        return candidate.enabled && candidate.category == category && candidate.channel == channel;
    });
    if (found == templates.end()) return std::nullopt;
    return *found;
}

} // namespace

QString fillMessageTemplateText(const QString& text, const MessageTemplateValues& values) {
    QString filled;
    filled.reserve(text.size());
    qsizetype from = 0;
    // `from` is the first character not yet copied; each pass moves it beyond a closing pair, so
    // the loop ends.
    while (from < text.size()) {
        const qsizetype first = text.indexOf(templateFieldOpen, from);
        if (first < 0) break;
        const qsizetype close = text.indexOf(templateFieldClose, first + templateFieldOpen.size());
        if (close < 0) break;
        // The braces nearest the close open the field: "{{ {{amount}}" fills the amount.
        const qsizetype open = text.lastIndexOf(templateFieldOpen, close - templateFieldOpen.size());
        // In "Fee {{ amount }} due", open is 4 and close is 14, so the name is the 8 characters
        // from 6, trimmed to "amount".
        const qsizetype nameStart = open + templateFieldOpen.size();
        const QString name = text.mid(nameStart, close - nameStart).trimmed();
        // Unmatched braces before the field are copied here: "{{ {{amount}}" with amount "500"
        // becomes "{{ 500".
        filled += text.mid(from, open - from);
        const auto value = values.constFind(name);
        filled += value != values.constEnd() ? *value : text.mid(open, close + templateFieldClose.size() - open);
        from = close + templateFieldClose.size();
    }
    filled += text.mid(from);
    return filled;
}

RenderedMessage renderMessageTemplate(const MessageTemplate& messageTemplate, const MessageTemplateValues& values) {
    return RenderedMessage{.subject = fillMessageTemplateText(messageTemplate.subject, values),
                           .body = fillMessageTemplateText(messageTemplate.body, values)};
}

std::optional<MessageTemplate> chooseMessageTemplate(const std::vector<MessageTemplate>& schoolTemplates,
                                                     CommunicationCategory category, CommunicationChannel channel) {
    // Disabled templates do not match, so switching off a school's template brings back the
    // shipped one rather than stopping the message.
    if (std::optional<MessageTemplate> school = templateFor(schoolTemplates, category, channel)) return school;
    return templateFor(DefaultMessageTemplates::all(), category, channel);
}

} // namespace morvik
