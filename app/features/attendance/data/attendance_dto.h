#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "morvik/platform/document_value.h"

#include <array>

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

// Reads the documents of one result as attendanceRecordFromDocument does. Each conversion of a time to
// local time asks the system for its zone afresh, and a read's records repeat their times (a class's
// day, a record's saving time as its creation and last change), so a time just converted is reused.
class AttendanceDocumentReader {
public:
    FailureOr<AttendanceRecord> read(const DocumentSnapshot& document);

private:
    struct ConvertedTime {
        qint64 millis = 0;
        QDateTime local;
    };
    QDateTime localTime(const Timestamp& time);

    // The last two times converted, the latest first.
    std::array<std::optional<ConvertedTime>, 2> recent_;
};

// The row of the local table `attendance`: found by `studentId` (the person, staff too), `targetType`,
// `dateKey`, `classId` and `sectionId`; `dirty` for a save on this device, clean for a cloud copy.
// `now` stands for a record without `updatedAt`.
Json attendanceRecordRow(const AttendanceRecord& record, bool dirty, const QDateTime& now);
// The record a row holds (its payload under the row's id).
FailureOr<AttendanceRecord> attendanceRecordFromRow(const Json& row);

} // namespace morvik
