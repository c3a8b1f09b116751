/*
 * Converts delivery log entries to stored documents and back. Writing turns enumerations into
 * names and leaves unset optional texts out. Reading passes nearly every field through one strict
 * reader, whose verdict is taken at the end, so the entry being filled must not be used before
 * that.
 */
#include "app/features/communication/data/communication_log_dto.h"

#include "app/core/utils/field_reader.h"
#include "app/features/communication/data/communication_date.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// An unset text leaves its key out of the document, while a text that is set but empty is still
// written.
void putLogText(DocumentMap& map, const char* key, const std::optional<QString>& text) {
    if (text) map.set(QString::fromLatin1(key), *text);
}

} // namespace

DocumentMap communicationLogToDocument(const CommunicationLog& entry) {
    DocumentMap document{{QStringLiteral("channel"), communicationChannelName(entry.channel)},
                         {QStringLiteral("category"), communicationCategoryName(entry.category)},
                         {QStringLiteral("status"), deliveryStatusName(entry.status)},
                         {QStringLiteral("title"), entry.title},
                         {QStringLiteral("body"), entry.body},
                         {QStringLiteral("createdAt"), Timestamp::fromDateTime(entry.createdAt)}};
    putLogText(document, "schoolId", entry.schoolId);
    putLogText(document, "userId", entry.userId);
    putLogText(document, "recipientAddress", entry.recipientAddress);
    putLogText(document, "recipientName", entry.recipientName);
    putLogText(document, "providerMessageId", entry.providerMessageId);
    putLogText(document, "error", entry.error);
    document.set(QStringLiteral("attempts"), entry.attempts);
    // Metadata that is not a JSON object is stored as an empty object, so the field is a map
    // whenever it is read back with `fields.map`.
    document.set(QStringLiteral("metadata"),
                 documentValueFromJson(entry.metadata.is_object() ? entry.metadata : Json::object()));
    return document;
}

FailureOr<CommunicationLog> communicationLogFromDocument(const DocumentSnapshot& document, const QDateTime& now) {
    const DocumentMap& stored = document.data();
    DocumentFieldReader fields(stored, FieldReadMode::strict);
    CommunicationLog entry;
    entry.id = document.id();
    // Two defaults work together: the reader supplies "fcm" when the field is missing, and
    // `value_or` covers a name that is not known.
    entry.channel =
        findCommunicationChannel(fields.text("channel", QStringLiteral("fcm"))).value_or(CommunicationChannel::fcm);
    entry.category = communicationCategoryFromString(fields.text("category", QStringLiteral("general")));
    entry.status = findDeliveryStatus(fields.text("status", QStringLiteral("sent"))).value_or(DeliveryStatus::sent);
    entry.title = fields.text("title");
    entry.body = fields.text("body");
    // The date is taken from the stored map directly, because it may be a timestamp or a text. A
    // text that is no date, such as "yesterday", therefore reads as `now` and does not fail the
    // entry.
    const DocumentValue* createdAt = stored.find(QStringLiteral("createdAt"));
    entry.createdAt = (createdAt ? readCommunicationDate(*createdAt) : std::nullopt).value_or(now);
    entry.schoolId = fields.optionalText("schoolId");
    entry.userId = fields.optionalText("userId");
    entry.recipientAddress = fields.optionalText("recipientAddress");
    entry.recipientName = fields.optionalText("recipientName");
    entry.providerMessageId = fields.optionalText("providerMessageId");
    entry.error = fields.optionalText("error");
    entry.attempts = fields.integer("attempts", 1, RealNumbers::cutToWhole);
    entry.metadata = documentMapToJson(fields.map("metadata"));
    // The getters above give plain values, so a field of the wrong type surfaces here, as a
    // failure in place of the entry.
    return fields.result(std::move(entry));
}

} // namespace morvik
