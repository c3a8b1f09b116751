#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/admissions/domain/admission.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of an admission: 24 keys in the record's order. Reading is strict: a required field that
// is missing, null or of another type, or a date that is no ISO-8601 text, fails the whole record with a
// ServerFailure naming the field ("\"mobile\" is not a text"); a status that names none reads as enquiry.
FailureOr<Admission> admissionFromJson(const Json& json);
// Every key present; optional fields that are none as null, date-times as local ISO-8601 text.
Json admissionToJson(const Admission& admission);

// A stored admission: its data with the document id as `id`, read as the JSON form (a date stored as a
// database timestamp fails it).
FailureOr<Admission> admissionFromDocument(const DocumentSnapshot& document);
// The JSON form as document fields, `id` included.
DocumentMap admissionToDocument(const Admission& admission);

} // namespace morvik
