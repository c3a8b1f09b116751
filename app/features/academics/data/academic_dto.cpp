/*
 * Converts terms and exams between their records, their JSON form and stored documents. JSON is
 * the middle step in both directions: a document is first brought into record form and then read
 * by the same strict reader as any JSON, and a record is written as JSON before documentOf adapts
 * it for storage. The reading and writing functions of a record must therefore agree on every key.
 */
#include "app/features/academics/data/academic_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// QDateTime holds milliseconds only, so the microseconds beyond them are handed over separately to
// keep the stored time exact.
Timestamp timestampOf(const PreciseDateTime& time) {
    return Timestamp::fromDateTime(time.dateTime, time.extraMicroseconds);
}

// The JSON form as a document: no `id`, and the span's ends as timestamps.
DocumentMap documentOf(Json json, const PreciseDateTime& start, const PreciseDateTime& end) {
    // `json` is this function's own copy, so removing the id leaves the caller's object alone.
    json.erase("id");
    DocumentMap map = documentMapFromJson(json);
    // Set after the conversion, because the map made from the JSON still carries both ends as
    // ISO-8601 text.
    map.set(QStringLiteral("startDate"), timestampOf(start));
    map.set(QStringLiteral("endDate"), timestampOf(end));
    return map;
}

} // namespace

// The reads are not checked one by one: read.result at the end decides between the filled term and
// a failure, so it has to come after the last read.
FailureOr<Term> termFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    Term term;
    term.id = read.requiredText("id");
    term.academicYearId = read.requiredText("academicYearId");
    term.name = read.requiredText("name");
    term.startDate = read.requiredPreciseTime("startDate");
    term.endDate = read.requiredPreciseTime("endDate");
    term.active = read.flag("active", true);
    term.archived = read.flag("archived", false);
    term.createdAt = read.optionalPreciseTime("createdAt");
    term.updatedAt = read.optionalPreciseTime("updatedAt");
    return read.result(std::move(term), serverWrongFieldFailure);
}

// A field added here needs its counterpart in termFromJson, and it also reaches the stored
// document through termToDocument.
Json termToJson(const Term& term) {
    Json json = Json::object();
    json["id"] = toStd(term.id);
    json["academicYearId"] = toStd(term.academicYearId);
    json["name"] = toStd(term.name);
    json["startDate"] = toStd(isoDateTimeText(term.startDate));
    json["endDate"] = toStd(isoDateTimeText(term.endDate));
    json["active"] = term.active;
    json["archived"] = term.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(term.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(term.updatedAt));
    return json;
}

// Works as termFromJson does. The description is required too, so an exam stored without one
// cannot be read.
FailureOr<Exam> examFromJson(const Json& json) {
    JsonFieldReader read(json, FieldReadMode::strict);
    Exam exam;
    exam.id = read.requiredText("id");
    exam.termId = read.requiredText("termId");
    exam.name = read.requiredText("name");
    exam.startDate = read.requiredPreciseTime("startDate");
    exam.endDate = read.requiredPreciseTime("endDate");
    exam.description = read.requiredText("description");
    exam.active = read.flag("active", true);
    exam.archived = read.flag("archived", false);
    exam.createdAt = read.optionalPreciseTime("createdAt");
    exam.updatedAt = read.optionalPreciseTime("updatedAt");
    return read.result(std::move(exam), serverWrongFieldFailure);
}

Json examToJson(const Exam& exam) {
    Json json = Json::object();
    json["id"] = toStd(exam.id);
    json["termId"] = toStd(exam.termId);
    json["name"] = toStd(exam.name);
    json["startDate"] = toStd(isoDateTimeText(exam.startDate));
    json["endDate"] = toStd(isoDateTimeText(exam.endDate));
    json["description"] = toStd(exam.description);
    json["active"] = exam.active;
    json["archived"] = exam.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(exam.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(exam.updatedAt));
    return json;
}

// The id comes from the document itself, as documentOf leaves it out of the stored fields;
// recordForm joins it to the data so that the strict reader finds it.
FailureOr<Term> termFromDocument(const DocumentSnapshot& document) {
    return termFromJson(EntityJsonCodec::recordForm(document.id(), document.data()));
}

FailureOr<Exam> examFromDocument(const DocumentSnapshot& document) {
    return examFromJson(EntityJsonCodec::recordForm(document.id(), document.data()));
}

// The span's ends are passed from the record and not parsed back from the JSON text. documentOf
// changes only these and the id, so the creation and update times go through it as termToJson
// wrote them.
DocumentMap termToDocument(const Term& term) {
    return documentOf(termToJson(term), term.startDate, term.endDate);
}

DocumentMap examToDocument(const Exam& exam) {
    return documentOf(examToJson(exam), exam.startDate, exam.endDate);
}

} // namespace morvik
