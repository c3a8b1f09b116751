#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/academics/domain/academic_records.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms of terms and exams: the records' fields in order under their own names, dates as
// ISO-8601 text, the server times as text or null. Reading is strict: a required text or date that is
// missing, null or of another type fails the record with a ServerFailure naming the field; `active`
// and `archived` default to true and false.
FailureOr<Term> termFromJson(const Json& json);
Json termToJson(const Term& term);
FailureOr<Exam> examFromJson(const Json& json);
Json examToJson(const Exam& exam);

// A stored term or exam: the document id as `id`, every top-level timestamp as the ISO-8601 text of
// its local time (dates stored as text read the same), then read as the JSON form.
FailureOr<Term> termFromDocument(const DocumentSnapshot& document);
FailureOr<Exam> examFromDocument(const DocumentSnapshot& document);

// The fields a document stores from the record: the JSON form without `id`, the start and end as
// timestamps. The school and the server times are the repository's to set.
DocumentMap termToDocument(const Term& term);
DocumentMap examToDocument(const Exam& exam);

} // namespace morvik
