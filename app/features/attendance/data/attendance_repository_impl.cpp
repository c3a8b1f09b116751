/*
 * Reads and saves attendance directly in the document database. A read narrows one query by the
 * given parameters, splits it in two when a day is asked for, and passes the documents through one
 * shared reader. The first failed query or unreadable document ends the read. A save fills in the
 * id and times on a copy, writes it and returns that copy.
 */
#include "app/features/attendance/data/attendance_repository_impl.h"

#include "app/features/attendance/data/attendance_dto.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "morvik/platform/document_database.h"

#include <vector>

namespace morvik {

namespace {

// An absent value adds no condition, while an empty text is still compared.
Query withEqual(const Query& query, const char* field, const std::optional<QString>& value) {
    return value ? query.whereEqualTo(QString::fromLatin1(field), *value) : query;
}

const QString attendanceDateField = QStringLiteral("date");

// The queries of one local day's documents: a date stored as a timestamp within the day, and one stored
// as ISO-8601 text (as some writers keep it) that starts with the day.
std::vector<Query> attendanceDayQueries(const Query& query, const QDateTime& day) {
    QDateTime start = day;
    start.setTime(QTime(0, 0));
    const QString dayText = calendarDateText(day);
    // The timestamp range leaves out its end, so the next midnight belongs to the next day. U+F8FF
    // sorts after the characters of a time, so "2024-03-05T08:00" lies between "2024-03-05" and
    // the upper bound.
    return {query.whereGreaterThanOrEqualTo(attendanceDateField, Timestamp::fromDateTime(start))
                .whereLessThan(attendanceDateField, Timestamp::fromDateTime(start.addDays(1))),
            query.whereGreaterThanOrEqualTo(attendanceDateField, dayText)
                .whereLessThanOrEqualTo(attendanceDateField, dayText + QChar(0xF8FF))};
}

} // namespace

AttendanceRepositoryImpl::AttendanceRepositoryImpl(DocumentDatabase database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

FailureOr<std::vector<AttendanceRecord>> AttendanceRepositoryImpl::getRecords(const AttendanceQueryParams& params) {
    Query query = database_.collection(collections::attendance);
    query = withEqual(query, "schoolId", params.schoolId);
    query = withEqual(query, "targetType", params.targetType);
    query = withEqual(query, "classId", params.classId);
    query = withEqual(query, "sectionId", params.sectionId);
    query = withEqual(query, "targetId", params.targetId);
    // A day's read asks the database for that day alone.
    const std::vector<Query> queries = params.date ? attendanceDayQueries(query, *params.date) : std::vector{query};
    std::vector<AttendanceRecord> records;
    AttendanceDocumentReader reader;
    for (const Query& asked : queries) {
        auto snapshot = asked.get();
        if (!snapshot) return failureOf(snapshot.error());
        records.reserve(records.size() + std::size_t(snapshot->size()));
        for (const DocumentSnapshot& document : *snapshot) {
            auto record = reader.read(document);
            if (!record) return ServerFailure(record.failure().message);
            // The text query compares only leading characters, so the date as read is checked
            // again.
            if (params.date && !sameAttendanceDay(record->date, *params.date)) continue;
            records.push_back(std::move(*record));
        }
    }
    return records;
}

FailureOr<AttendanceRecord> AttendanceRepositoryImpl::saveRecord(const AttendanceRecord& record) {
    const CollectionReference collection = database_.collection(collections::attendance);
    const QDateTime now = clock_.now();
    AttendanceRecord saved = record;
    DocumentReference document = saved.id.isEmpty() ? collection.doc() : collection.doc(saved.id);
    if (saved.id.isEmpty()) {
        // The document form drops the id, so this is for the returned record.
        saved.id = document.id();
        saved.createdAt = now;
    }
    saved.updatedAt = now;
    // A merge keeps stored fields that the form does not name, but absent values are written as
    // null, so removed notes are cleared in the document too.
    if (auto written = document.set(attendanceRecordToDocument(saved), SetOptions::merged()); !written)
        return failureOf(written.error());
    return saved;
}

} // namespace morvik
