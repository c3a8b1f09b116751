#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/parents/domain/parent.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a parent: 22 keys in the record's order. Reading is strict: a required text that is
// missing, null or of another type, a date that is no ISO-8601 text or a linked id that is no text fails
// the whole record with a ServerFailure naming the field ("\"fatherName\" is not a text").
FailureOr<Parent> parentFromJson(const Json& json);
// Every key present; optional fields that are none as null, date-times as ISO-8601 text.
Json parentToJson(const Parent& parent);

// A stored parent: the document id as `id` and timestamps under `createdAt` and `updatedAt` as the
// ISO-8601 text of their local time, then read as the JSON form.
FailureOr<Parent> parentFromDocument(const DocumentSnapshot& document);
// The fields a parent document stores from the record: the JSON form without `id`.
DocumentMap parentToDocument(const Parent& parent);

} // namespace morvik
