#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/teachers/domain/teacher.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a teacher: 31 keys in the record's order. Reading is strict: a required text that
// is missing or of another type, a date that is no ISO-8601 text or an `experienceYears` that is no
// number fails the whole record with a ServerFailure naming the field. `experienceYears` reads any
// number cut toward zero; missing lists read empty, a missing `active` true and `archived` false.
FailureOr<Teacher> teacherFromJson(const Json& json);
// Every key present; optional fields that are none as null, date-times as ISO-8601 text.
Json teacherToJson(const Teacher& teacher);

// A stored teacher: the document id as `id` (over a stored one) and the timestamps of the four date
// fields as ISO-8601 text of their local time, then read as the JSON form.
FailureOr<Teacher> teacherFromDocument(const DocumentSnapshot& document);
// The fields a teacher document stores: the JSON form without `id`, with `dateOfBirth` (null when
// none) and `joiningDate` as timestamps (`createdAt` and `updatedAt` as the JSON form has them).
DocumentMap teacherToDocument(const Teacher& teacher);

// "Teacher(id: ..., employeeId: ..., ...)", for logs.
QString teacherLogText(const Teacher& teacher);

} // namespace morvik
