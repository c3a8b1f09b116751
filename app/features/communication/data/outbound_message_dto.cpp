/*
 * Converts outbound messages to JSON and back, and queue items to documents and back. The queue
 * functions build on the JSON ones: a queue document holds the message's JSON form under
 * "message", and reading it runs that map through the same parser. Writers leave an unset optional
 * out, so a reader meets a missing key and not a null. Readers gather values through a strict
 * field reader and ask it for the verdict at the end, so a new field must be read before that last
 * call.
 */
#include "app/features/communication/data/outbound_message_dto.h"

#include "app/core/utils/field_reader.h"
#include "app/features/communication/data/communication_date.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

void putOptionalText(Json& json, const char* key, const std::optional<QString>& text) {
    if (text) json[key] = toStd(*text);
}

void putOptionalText(DocumentMap& map, const QString& key, const std::optional<QString>& text) {
    if (text) map.set(key, *text);
}

// Stored as a timestamp, like "createdAt", so the times of an item share one type in the document.
void putOptionalTime(DocumentMap& map, const QString& key, const std::optional<QDateTime>& time) {
    if (time) map.set(key, Timestamp::fromDateTime(*time));
}

// Dates go past the strict field reader: a missing key, or a value that gives no date, comes back
// as nullopt and does not fail the item. The caller chooses the fallback.
std::optional<QDateTime> storedDate(const DocumentMap& fields, const char* key) {
    const DocumentValue* value = fields.find(QString::fromLatin1(key));
    return value ? readCommunicationDate(*value) : std::nullopt;
}

} // namespace

Json outboundMessageToJson(const OutboundMessage& message) {
    Json json = Json::object();
    putOptionalText(json, "id", message.id);
    json["channel"] = toStd(communicationChannelName(message.channel));
    json["category"] = toStd(communicationCategoryName(message.category));
    json["title"] = toStd(message.title);
    json["body"] = toStd(message.body);
    putOptionalText(json, "schoolId", message.schoolId);
    putOptionalText(json, "userId", message.userId);
    putOptionalText(json, "recipientAddress", message.recipientAddress);
    putOptionalText(json, "recipientName", message.recipientName);
    if (message.audience) json["audience"] = toStd(communicationAudienceName(*message.audience));
    putOptionalText(json, "templateId", message.templateId);
    // Built as an object first, so a message without variables still writes an empty object under
    // "variables".
    Json variables = Json::object();
    for (const auto& [name, value] : message.variables)
        variables[toStd(name)] = toStd(value);
    json["variables"] = std::move(variables);
    json["data"] = message.data;
    json["priority"] = message.priority;
    json["maxRetries"] = message.maxRetries;
    return json;
}

FailureOr<OutboundMessage> outboundMessageFromJson(const Json& json) {
    // Checked before the field reader is built on the value, so a list or a plain text gets a
    // failure of its own.
    if (!json.is_object()) return GenericFailure(QStringLiteral("A message is not an object"));
    JsonFieldReader fields(json, FieldReadMode::strict);
    OutboundMessage message;
    message.id = fields.optionalText("id");
    // Two fallbacks meet here: a missing key supplies the text "fcm", and a text that names no
    // channel ends in `value_or`.
    message.channel =
        findCommunicationChannel(fields.text("channel", QStringLiteral("fcm"))).value_or(CommunicationChannel::fcm);
    message.category = communicationCategoryFromString(fields.text("category", QStringLiteral("general")));
    message.title = fields.text("title");
    message.body = fields.text("body");
    message.schoolId = fields.optionalText("schoolId");
    message.userId = fields.optionalText("userId");
    message.recipientAddress = fields.optionalText("recipientAddress");
    message.recipientName = fields.optionalText("recipientName");
    // Converted only when the key holds a text, so a message to a single recipient keeps its
    // audience unset instead of gaining a default one.
    if (const std::optional<QString> audience = fields.optionalText("audience"))
        message.audience = communicationAudienceFromString(*audience);
    message.templateId = fields.optionalText("templateId");
    const Json variables = fields.map("variables");
    for (const auto& [name, value] : variables.items())
        message.variables[fromStd(name)] = jsonValueText(value);
    message.data = fields.map("data");
    // A stored 2.7 reads as 2. Missing keys give 0 here and 3 for the retries.
    message.priority = fields.integer("priority", 0, RealNumbers::cutToWhole);
    message.maxRetries = fields.integer("maxRetries", 3, RealNumbers::cutToWhole);
    // The reader decides here whether the filled message or a failure goes back; until then a bad
    // key does not stop the reading.
    return fields.result(std::move(message));
}

DocumentMap queuedMessageToDocument(const QueuedMessage& item) {
    DocumentMap document{{QStringLiteral("message"), documentValueFromJson(outboundMessageToJson(item.message))},
                         {QStringLiteral("status"), deliveryStatusName(item.status)},
                         {QStringLiteral("createdAt"), Timestamp::fromDateTime(item.createdAt)},
                         {QStringLiteral("attempts"), item.attempts}};
    putOptionalText(document, QStringLiteral("lastError"), item.lastError);
    putOptionalTime(document, QStringLiteral("nextRetryAt"), item.nextRetryAt);
    putOptionalTime(document, QStringLiteral("sentAt"), item.sentAt);
    putOptionalText(document, QStringLiteral("providerMessageId"), item.providerMessageId);
    putOptionalText(document, QStringLiteral("simulated"), item.simulatedReason);
    // Copied from the message on each write, so these top-level fields agree with the nested form
    // as long as both are written together.
    putOptionalText(document, QStringLiteral("schoolId"), item.message.schoolId);
    document.set(QStringLiteral("channel"), communicationChannelName(item.message.channel));
    document.set(QStringLiteral("category"), communicationCategoryName(item.message.category));
    return document;
}

FailureOr<QueuedMessage> queuedMessageFromDocument(const DocumentSnapshot& document, const QDateTime& now) {
    const DocumentMap& stored = document.data();
    DocumentFieldReader fields(stored, FieldReadMode::strict);
    Json messageJson = documentMapToJson(fields.map("message"));
    // Set before parsing, so the document's id replaces an id stored inside the message, and
    // `item.id` and `item.message.id` come out equal.
    messageJson["id"] = toStd(document.id());
    FailureOr<OutboundMessage> message = outboundMessageFromJson(messageJson);
    // The nested message has its own reader, so its failure must be passed on here; `fields` knows
    // nothing of it.
    if (!message) return message.failure();

    QueuedMessage item;
    item.id = document.id();
    item.message = std::move(*message);
    item.status = findDeliveryStatus(fields.text("status", QStringLiteral("queued"))).value_or(DeliveryStatus::queued);
    item.createdAt = storedDate(stored, "createdAt").value_or(now);
    item.attempts = fields.integer("attempts", 0, RealNumbers::cutToWhole);
    item.lastError = fields.optionalText("lastError");
    // Unlike the creation time, these two have no fallback: unset means that no retry is planned
    // or no sending time is recorded.
    item.nextRetryAt = storedDate(stored, "nextRetryAt");
    item.sentAt = storedDate(stored, "sentAt");
    item.providerMessageId = fields.optionalText("providerMessageId");
    item.simulatedReason = fields.optionalText("simulated");
    return fields.result(std::move(item));
}

} // namespace morvik
