#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form: the eleven keys in the record's order, absent values as null, date-times as ISO-8601
// text (a UTC value ends in "Z"), the status by its name.
Json attendanceRecordToJson(const AttendanceRecord& record);
// A missing or non-text required key, an unreadable date or a status that is not one of the five names
// fails the read (a ServerFailure with the reason).
FailureOr<AttendanceRecord> attendanceRecordFromJson(const Json& json);

// The document in `attendance`: the JSON form without "id", "date" a timestamp, "createdAt" and
// "updatedAt" timestamps or null. Read back with the document id, timestamps in local time.
DocumentMap attendanceRecordToDocument(const AttendanceRecord& record);
FailureOr<AttendanceRecord> attendanceRecordFromDocument(const DocumentSnapshot& document);

// The row of the local table `attendance`: found by `studentId` (the person, staff too), `targetType`,
// `dateKey`, `classId` and `sectionId`; `dirty` for a save on this device, clean for a cloud copy.
// `now` stands for a record without `updatedAt`.
Json attendanceRecordRow(const AttendanceRecord& record, bool dirty, const QDateTime& now);
// The record a row holds (its payload under the row's id).
FailureOr<AttendanceRecord> attendanceRecordFromRow(const Json& row);

} // namespace morvik
