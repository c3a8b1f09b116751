/*
 * Converts the three helpdesk records between their structs, JSON and stored documents. One reader
 * template per record names its fields once, and both sources pass through it: a JSON object by
 * way of JsonFieldReader, a DocumentSnapshot by way of DocumentFieldReader, both in strict mode.
 * The two sources differ in where the id comes from. Writing has a single path too, since the
 * document forms are built from the JSON forms, so a field added to a struct needs one line in its
 * reader and one in its ToJson function.
 */
#include "app/features/helpdesk/data/helpdesk_record_json.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Works for either field reader, as it needs nothing but requiredText, optionalText, text and
// result. The values go straight into the members with no check after each, so a bad field does
// not end the reading here; the closing result call decides between the record and a failure.
template <class Reader> FailureOr<Complaint> readComplaint(Reader& fields, QString id) {
    Complaint complaint;
    complaint.id = std::move(id);
    complaint.complaintNumber = fields.requiredText("complaintNumber");
    complaint.type = fields.requiredText("type");
    complaint.category = fields.requiredText("category");
    complaint.priority = fields.requiredText("priority");
    complaint.submittedBy = fields.requiredText("submittedBy");
    complaint.title = fields.requiredText("title");
    complaint.description = fields.requiredText("description");
    complaint.assignedTo = fields.optionalText("assignedTo");
    // The fallback is the struct's own default, not yet overwritten at this point, so the default
    // text is kept in one place.
    complaint.status = fields.text("status", complaint.status);
    complaint.createdDate = fields.requiredText("createdDate");
    complaint.resolvedDate = fields.optionalText("resolvedDate");
    complaint.resolutionNotes = fields.optionalText("resolutionNotes");
    // Has to stay after the last field call, because it judges the whole reading and moves the
    // record out.
    return fields.result(std::move(complaint), serverWrongFieldFailure);
}

template <class Reader> FailureOr<ServiceRequest> readServiceRequest(Reader& fields, QString id) {
    ServiceRequest request;
    request.id = std::move(id);
    request.title = fields.requiredText("title");
    request.category = fields.requiredText("category");
    request.description = fields.requiredText("description");
    request.submittedBy = fields.requiredText("submittedBy");
    request.date = fields.requiredText("date");
    // Status is the one field of a request with a fallback; the others, the id included when it
    // comes from JSON, are required.
    request.status = fields.text("status", request.status);
    return fields.result(std::move(request), serverWrongFieldFailure);
}

template <class Reader> FailureOr<Suggestion> readSuggestion(Reader& fields, QString id) {
    Suggestion suggestion;
    suggestion.id = std::move(id);
    suggestion.title = fields.requiredText("title");
    suggestion.description = fields.requiredText("description");
    suggestion.submittedBy = fields.requiredText("submittedBy");
    suggestion.department = fields.requiredText("department");
    suggestion.date = fields.requiredText("date");
    suggestion.status = fields.text("status", suggestion.status);
    return fields.result(std::move(suggestion), serverWrongFieldFailure);
}

// Record appears in the return type alone, so callers must name it, while Read is deduced from the
// function they pass.
template <class Record, class Read> FailureOr<Record> helpdeskRecordFromJson(const Json& json, Read read) {
    // Checked before a field reader is built over the value: an array or a JSON null ends here as
    // a ServerFailure.
    if (!json.is_object()) return ServerFailure(QStringLiteral("The record is not an object"));
    JsonFieldReader fields(json, FieldReadMode::strict);
    // Read through the same reader as the other fields, so the result call at the end of the
    // record's reader covers the id as well.
    QString id = fields.requiredText("id");
    return read(fields, std::move(id));
}

template <class Record, class Read>
FailureOr<Record> helpdeskRecordFromDocument(const DocumentSnapshot& document, Read read) {
    DocumentFieldReader fields(document.data(), FieldReadMode::strict);
    // The stored "id" is not looked at: a document "b" whose fields hold the id "a" gives a record
    // with the id "b".
    return read(fields, document.id());
}

} // namespace

FailureOr<Complaint> complaintFromJson(const Json& json) {
    return helpdeskRecordFromJson<Complaint>(json, readComplaint<JsonFieldReader>);
}

Json complaintToJson(const Complaint& complaint) {
    // The keys must match those in readComplaint letter for letter. A complaint nobody has taken
    // up yet is written with assignedTo, resolvedDate and resolutionNotes as null, not left out.
    return Json{{"id", toStd(complaint.id)},
                {"complaintNumber", toStd(complaint.complaintNumber)},
                {"type", toStd(complaint.type)},
                {"category", toStd(complaint.category)},
                {"priority", toStd(complaint.priority)},
                {"submittedBy", toStd(complaint.submittedBy)},
                {"title", toStd(complaint.title)},
                {"description", toStd(complaint.description)},
                {"assignedTo", textOrNull(complaint.assignedTo)},
                {"status", toStd(complaint.status)},
                {"createdDate", toStd(complaint.createdDate)},
                {"resolvedDate", textOrNull(complaint.resolvedDate)},
                {"resolutionNotes", textOrNull(complaint.resolutionNotes)}};
}

FailureOr<ServiceRequest> serviceRequestFromJson(const Json& json) {
    return helpdeskRecordFromJson<ServiceRequest>(json, readServiceRequest<JsonFieldReader>);
}

Json serviceRequestToJson(const ServiceRequest& request) {
    return Json{{"id", toStd(request.id)},
                {"title", toStd(request.title)},
                {"category", toStd(request.category)},
                {"description", toStd(request.description)},
                {"submittedBy", toStd(request.submittedBy)},
                {"date", toStd(request.date)},
                {"status", toStd(request.status)}};
}

FailureOr<Suggestion> suggestionFromJson(const Json& json) {
    return helpdeskRecordFromJson<Suggestion>(json, readSuggestion<JsonFieldReader>);
}

Json suggestionToJson(const Suggestion& suggestion) {
    return Json{{"id", toStd(suggestion.id)},
                {"title", toStd(suggestion.title)},
                {"description", toStd(suggestion.description)},
                {"submittedBy", toStd(suggestion.submittedBy)},
                {"department", toStd(suggestion.department)},
                {"date", toStd(suggestion.date)},
                {"status", toStd(suggestion.status)}};
}

FailureOr<Complaint> complaintFromDocument(const DocumentSnapshot& document) {
    return helpdeskRecordFromDocument<Complaint>(document, readComplaint<DocumentFieldReader>);
}

FailureOr<ServiceRequest> serviceRequestFromDocument(const DocumentSnapshot& document) {
    return helpdeskRecordFromDocument<ServiceRequest>(document, readServiceRequest<DocumentFieldReader>);
}

FailureOr<Suggestion> suggestionFromDocument(const DocumentSnapshot& document) {
    return helpdeskRecordFromDocument<Suggestion>(document, readSuggestion<DocumentFieldReader>);
}

// Going through the JSON form means the stored fields also hold "id" and the nulls of absent
// optionals.
DocumentMap complaintToDocument(const Complaint& complaint) {
    return documentMapFromJson(complaintToJson(complaint));
}

DocumentMap serviceRequestToDocument(const ServiceRequest& request) {
    return documentMapFromJson(serviceRequestToJson(request));
}

DocumentMap suggestionToDocument(const Suggestion& suggestion) {
    return documentMapFromJson(suggestionToJson(suggestion));
}

} // namespace morvik
