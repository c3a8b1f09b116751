#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/homework/domain/homework.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a homework: 14 keys in the record's order, date-times as local ISO-8601 text with
// milliseconds, "updatedAt" null when absent. Reading is strict: a required text or date that is missing,
// null or of another type fails the whole record; a missing "status" reads as "Active", missing lists as
// empty; keys the record does not know are ignored.
FailureOr<Homework> homeworkFromJson(const Json& json);
Json homeworkToJson(const Homework& homework);

// The JSON form of a submission: 11 keys, absent optional values as null.
FailureOr<HomeworkSubmission> submissionFromJson(const Json& json);
Json submissionToJson(const HomeworkSubmission& submission);

// A stored homework: the document id as "id" and the timestamps of its four date fields as local
// ISO-8601 text, then the JSON form.
FailureOr<Homework> homeworkFromDocument(const DocumentSnapshot& document);
// The fields the cloud repository writes: the JSON form without "id", "dueDate" as a timestamp of the
// same instant (a create then sets "createdAt" to the server's time).
DocumentMap homeworkToDocument(const Homework& homework);

FailureOr<HomeworkSubmission> submissionFromDocument(const DocumentSnapshot& document);

} // namespace morvik
