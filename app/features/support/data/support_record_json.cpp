/*
 * Converts support tickets and questions between records, JSON and stored documents. A document is
 * first brought into the record's JSON form and then takes the same path as any other JSON, so
 * both sources pass the same strict checks. Input that does not fit comes back as a failure
 * instead of a half-filled record.
 */
#include "app/features/support/data/support_record_json.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<SupportTicket> supportTicketFromJson(const Json& json) {
    // Fields are looked up by key, so an array, a text or null is turned away before the reader is
    // made.
    if (!json.is_object()) return ServerFailure(QStringLiteral("The ticket is not an object"));
    JsonFieldReader read(json, FieldReadMode::strict);
    SupportTicket ticket;
    ticket.id = read.requiredText("id");
    ticket.title = read.requiredText("title");
    ticket.description = read.requiredText("description");
    ticket.status = read.requiredText("status");
    ticket.priority = read.requiredText("priority");
    ticket.createdAt = read.requiredPreciseTime("createdAt").dateTime;
    // The single reads are not checked above; this call decides between the ticket and a failure,
    // so it has to follow the last read.
    return read.result(std::move(ticket), serverWrongFieldFailure);
}

// Writes the very keys that supportTicketFromJson requires, so a field added to one must be added
// to the other.
Json supportTicketToJson(const SupportTicket& ticket) {
    return Json{{"id", toStd(ticket.id)},
                {"title", toStd(ticket.title)},
                {"description", toStd(ticket.description)},
                {"status", toStd(ticket.status)},
                {"priority", toStd(ticket.priority)},
                {"createdAt", toStd(isoDateTimeText(ticket.createdAt))}};
}

FailureOr<FaqItem> faqItemFromJson(const Json& json) {
    if (!json.is_object()) return ServerFailure(QStringLiteral("The FAQ is not an object"));
    JsonFieldReader read(json, FieldReadMode::strict);
    FaqItem faq;
    faq.id = read.requiredText("id");
    faq.question = read.requiredText("question");
    faq.answer = read.requiredText("answer");
    faq.category = read.requiredText("category");
    return read.result(std::move(faq), serverWrongFieldFailure);
}

Json faqItemToJson(const FaqItem& faq) {
    return Json{{"id", toStd(faq.id)},
                {"question", toStd(faq.question)},
                {"answer", toStd(faq.answer)},
                {"category", toStd(faq.category)}};
}

FailureOr<SupportTicket> supportTicketFromDocument(const DocumentSnapshot& document) {
    return supportTicketFromJson(
        EntityJsonCodec::recordForm(document.id(), document.data(), {QStringLiteral("createdAt")}));
}

FailureOr<FaqItem> faqItemFromDocument(const DocumentSnapshot& document) {
    // The list of time fields is empty because a question has none to turn into text.
    return faqItemFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), QStringList{}));
}

} // namespace morvik
