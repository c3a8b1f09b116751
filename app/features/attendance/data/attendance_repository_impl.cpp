#include "app/features/attendance/data/attendance_repository_impl.h"

#include "app/features/attendance/data/attendance_dto.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

Query withEqual(const Query& query, const char* field, const std::optional<QString>& value) {
    return value ? query.whereEqualTo(QString::fromLatin1(field), *value) : query;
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
    auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<AttendanceRecord> records;
    records.reserve(std::size_t(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto record = attendanceRecordFromDocument(document);
        if (!record) return ServerFailure(record.failure().message);
        if (params.date && !sameAttendanceDay(record->date, *params.date)) continue;
        records.push_back(std::move(*record));
    }
    return records;
}

FailureOr<AttendanceRecord> AttendanceRepositoryImpl::saveRecord(const AttendanceRecord& record) {
    const CollectionReference collection = database_.collection(collections::attendance);
    const QDateTime now = clock_.now();
    AttendanceRecord saved = record;
    DocumentReference document = saved.id.isEmpty() ? collection.doc() : collection.doc(saved.id);
    if (saved.id.isEmpty()) {
        saved.id = document.id();
        saved.createdAt = now;
    }
    saved.updatedAt = now;
    if (auto written = document.set(attendanceRecordToDocument(saved), SetOptions::merged()); !written)
        return failureOf(written.error());
    return saved;
}

} // namespace morvik
