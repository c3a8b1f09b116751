/*
 * Serves attendance from local storage first and keeps it in step with the cloud. A read hands
 * three steps to the register: read locally, ask the cloud, and keep what the cloud sent. A save
 * writes a local change with its queue item and returns without waiting for an upload. Local and
 * cloud results both pass through matchingRecords, so the same parameters select the same kind of
 * record whichever source answers.
 */
#include "app/features/attendance/data/hybrid_attendance_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/uuid.h"
#include "app/features/attendance/data/attendance_dto.h"

namespace morvik {

namespace {

const OfflineRegister attendanceOfflineRegister{LocalEntityType::attendance, QStringLiteral("attendance"),
                                                CacheKeys::attendance};
constexpr int localQueryLimit = 10000;

// The one read the school's cached list stands for: the whole school, nothing else named.
bool readsSchoolAlone(const AttendanceQueryParams& params) {
    return params.schoolId && !params.schoolId->isEmpty() && !params.targetType && !params.classId &&
           !params.sectionId && !params.date && !params.targetId;
}

FailureOr<std::vector<AttendanceRecord>> matchingRecords(const std::vector<Json>& forms,
                                                         const AttendanceQueryParams& params) {
    std::vector<AttendanceRecord> records;
    records.reserve(forms.size());
    for (const Json& form : forms) {
        auto record = attendanceRecordFromJson(form);
        // One unreadable form fails the whole list, so no caller mistakes a shortened list for a
        // full one.
        if (!record) return record.failure();
        if (attendanceMatches(*record, params)) records.push_back(std::move(*record));
    }
    return records;
}

void addFilter(Json& filters, const char* key, const std::optional<QString>& value) {
    if (value) filters[key] = toStd(*value);
}

const OfflineFirstRegister<AttendanceRecord>::Form attendanceRegisterForm{.row = attendanceRecordRow,
                                                                          .payload = attendanceRecordToJson};

} // namespace

// store_ refers into register_, so register_ has to stay declared before it.
HybridAttendanceRepository::HybridAttendanceRepository(std::shared_ptr<AttendanceRepository> cloud,
                                                       OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)), register_(attendanceOfflineRegister, services, attendanceRegisterForm),
      store_(register_.store()) {}

FailureOr<std::vector<AttendanceRecord>>
HybridAttendanceRepository::localRecords(const AttendanceQueryParams& params) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<AttendanceRecord>> {
        // The cached list covers the whole school, so it can also answer narrower reads: one for a
        // single class takes the list and drops the other classes in matchingRecords. A read for a
        // day goes to the rows, where dateKey selects it. An empty or missing list falls through
        // to the rows too.
        if (params.schoolId && !params.schoolId->isEmpty() && !params.date) {
            const CachedJson cached = store_.cachedList(*params.schoolId);
            if (cached && !cached->empty())
                return matchingRecords(std::vector<Json>(cached->begin(), cached->end()), params);
        }
        LocalQuery query;
        query.schoolId = params.schoolId;
        query.limit = localQueryLimit;
        Json filters = Json::object();
        addFilter(filters, "targetType", params.targetType);
        addFilter(filters, "classId", params.classId);
        addFilter(filters, "sectionId", params.sectionId);
        // The row keeps the record's targetId under this key, for staff as well.
        addFilter(filters, "studentId", params.targetId);
        if (params.date) filters["dateKey"] = toStd(attendanceDateKey(*params.date));
        query.filters = std::move(filters);
        std::vector<Json> forms;
        for (const Json& row : store_.query(query))
            forms.push_back(EntityJsonCodec::domainMap(row));
        return matchingRecords(forms, params);
    });
}

FailureOr<std::vector<AttendanceRecord>>
HybridAttendanceRepository::keepCloudList(const AttendanceQueryParams& params,
                                          const std::vector<AttendanceRecord>& list) {
    // Without a named school the list is passed on and nothing is stored.
    if (!params.schoolId) return list;
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<AttendanceRecord>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = store_.now();
        for (const AttendanceRecord& record : list)
            rows.push_back(attendanceRecordRow(record, false, now));
        auto forms = store_.putCloudRows(rows);
        if (!forms) return forms.failure();
        // Caching a narrower result, such as one class, would make later reads of the school
        // answer from a partial list.
        if (readsSchoolAlone(params))
            if (auto cached = store_.cacheList(*params.schoolId, *forms); !cached) return cached.failure();
        // Filtered again because a local change may stand in for the cloud copy: a record moved
        // locally from class A to class B must not appear in a read of class A.
        return matchingRecords(*forms, params);
    });
}

FailureOr<std::vector<AttendanceRecord>> HybridAttendanceRepository::getRecords(const AttendanceQueryParams& params) {
    // The cloud steps copy params because a background refresh can run after this call has
    // returned; the local step holds only a reference and so must run within the call.
    return register_.readList(
        [this, &params] { return localRecords(params); }, [this, params] { return cloud_->getRecords(params); },
        [this, params](const std::vector<AttendanceRecord>& list) { return keepCloudList(params, list); },
        std::nullopt);
}

FailureOr<AttendanceRecord> HybridAttendanceRepository::saveRecord(const AttendanceRecord& record) {
    const bool online = store_.online();
    const QDateTime now = store_.now();
    AttendanceRecord saved = record;
    // The id is made on the device, so a new record can be saved and queued without a connection.
    if (saved.id.isEmpty()) saved.id = newUuidV4();
    if (!saved.createdAt) saved.createdAt = now;
    saved.updatedAt = now;
    // Tests the record as passed in, since saved.id is filled by now and would make each save an
    // update.
    const auto operation = record.id.isEmpty() ? SyncQueueOperation::insert : SyncQueueOperation::update;
    if (auto kept = register_.keepLocalChange(saved, operation, SyncQueuePriority::recordedEntry, saved.schoolId);
        !kept)
        return kept.failure();
    // Comes after the change is kept, so the sync can find it; offline, the queue item waits for a
    // later sync.
    if (online) store_.syncInBackground(saved.schoolId);
    return saved;
}

} // namespace morvik
