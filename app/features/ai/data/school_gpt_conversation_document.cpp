/*
 * Turns chat messages into database maps and back, and reads whole conversation documents into
 * records. Reading goes through small helpers that check a field's type before using it, so a
 * missing or mistyped field gives a fallback instead of ending the read. The caller passes in one
 * read time, which stands in for times that cannot be read, so such entries from the same read
 * agree with each other.
 */
#include "app/features/ai/data/school_gpt_conversation_document.h"

#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

PreciseDateTime schoolGptTimeOf(const DocumentValue* value, const QDateTime& readTime) {
    if (value && value->isTimestamp()) {
        const Timestamp stamp = value->toTimestamp();
        // QDateTime resolves only to milliseconds, so the microseconds beyond them are carried
        // separately.
        return PreciseDateTime(stamp.toDateTime(), stamp.extraMicroseconds());
    }
    if (value && value->isText()) {
        // Text that does not parse falls through to the read time below.
        if (auto parsed = parsePreciseIsoDateTime(value->toText())) return *parsed;
    }
    return PreciseDateTime(readTime);
}

QString schoolGptTextOr(const DocumentMap& data, const QString& field, const QString& fallback) {
    const DocumentValue* value = data.find(field);
    // A stored empty text counts as present and is returned as it is; the fallback serves only a
    // missing field or another type.
    return value && value->isText() ? value->toText() : fallback;
}

bool schoolGptFlag(const DocumentMap& data, const QString& field) {
    const DocumentValue* value = data.find(field);
    // Only a stored boolean true counts: the number 1 or the text "true" reads as false.
    return value && value->isBool() && value->toBool();
}

} // namespace

DocumentMap schoolGptMessageToDocument(const SchoolGptMessage& message) {
    return {{QStringLiteral("id"), message.id},
            {QStringLiteral("role"), message.role},
            {QStringLiteral("content"), message.content},
            {QStringLiteral("timestamp"),
             Timestamp::fromDateTime(message.timestamp.dateTime, message.timestamp.extraMicroseconds)}};
}

SchoolGptMessage schoolGptMessageFromDocument(const DocumentMap& data, const QDateTime& readTime) {
    return SchoolGptMessage{.id = schoolGptTextOr(data, QStringLiteral("id"), QString()),
                            .role = schoolGptTextOr(data, QStringLiteral("role"), QStringLiteral("user")),
                            .content = schoolGptTextOr(data, QStringLiteral("content"), QString()),
                            .timestamp = schoolGptTimeOf(data.find(QStringLiteral("timestamp")), readTime)};
}

SchoolGptConversation schoolGptConversationFromDocument(const DocumentSnapshot& snapshot, const QDateTime& readTime) {
    SchoolGptConversation conversation;
    conversation.id = snapshot.id();
    conversation.updatedAt = readTime;
    // A missing document still gives a record with its id and the read time, so a caller that
    // cares must check existence itself.
    if (!snapshot.exists()) return conversation;
    const DocumentMap& data = snapshot.data();
    // The record's own default is passed as the fallback, so an absent title leaves it unchanged.
    conversation.title = schoolGptTextOr(data, QStringLiteral("title"), conversation.title);
    conversation.rolePersona = schoolGptTextOr(data, QStringLiteral("rolePersona"), conversation.rolePersona);
    if (const DocumentValue* messages = data.find(QStringLiteral("messages")); messages && messages->isList()) {
        conversation.messages.reserve(messages->toList().size());
        for (const DocumentValue& message : messages->toList())
            conversation.messages.push_back(schoolGptMessageFromDocument(message.toMap(), readTime));
    }
    // Unlike a message's time, ISO text is not accepted here and the extra microseconds are
    // dropped. Anything but a timestamp leaves the read time set above.
    if (const DocumentValue* updated = data.find(QStringLiteral("updatedAt")); updated && updated->isTimestamp())
        conversation.updatedAt = updated->toTimestamp().toDateTime();
    conversation.pinned = schoolGptFlag(data, QStringLiteral("pinned"));
    conversation.deleted = schoolGptFlag(data, QStringLiteral("deleted"));
    return conversation;
}

} // namespace morvik
