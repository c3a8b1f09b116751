#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/staff/domain/staff.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a staff member: 28 keys in the record's order. Reading is strict: a required text that
// is missing or of another type, a date that is no ISO-8601 text or an `experienceYears` that is no
// number fails the whole record with a ServerFailure naming the field. `experienceYears` reads any
// number cut toward zero; a missing `active` true and `archived` false.
FailureOr<Staff> staffFromJson(const Json& json);
// Every key present; optional fields that are none as null, date-times as ISO-8601 text.
Json staffToJson(const Staff& staff);

// A stored staff member: the document id as `id` (over a stored one) and the timestamps of the four date
// fields as ISO-8601 text of their local time, then read as the JSON form.
FailureOr<Staff> staffFromDocument(const DocumentSnapshot& document);
// The fields a staff document stores: the JSON form without `id`, with `dateOfBirth` (null when
// none) and `joiningDate` as timestamps (`createdAt` and `updatedAt` as the JSON form has them).
DocumentMap staffToDocument(const Staff& staff);

// "Staff(id: ..., employeeId: ..., ...)", for logs.
QString staffLogText(const Staff& staff);

} // namespace morvik
