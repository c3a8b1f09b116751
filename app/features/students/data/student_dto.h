#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/students/domain/student.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a student: 40 keys in the record's order. Reading is strict: a required field that
// is missing, null or of another type, or a date that is no ISO-8601 text, fails the whole record with
// a ServerFailure naming the field ("\"firstName\" is not a text").
FailureOr<Student> studentFromJson(const Json& json);
// Every key present; optional fields that are none as null, date-times as ISO-8601 text.
Json studentToJson(const Student& student);

// A stored student: the document id as `id` (over a stored one) and the timestamps of the four date
// fields as ISO-8601 text of their local time, then read as the JSON form.
FailureOr<Student> studentFromDocument(const DocumentSnapshot& document);
// The fields a student document stores: the JSON form without `id`, with `dateOfBirth` and
// `admissionDate` as timestamps to the microsecond (`createdAt` and `updatedAt` as the JSON form has them).
DocumentMap studentToDocument(const Student& student);

} // namespace morvik
