#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/attendance/domain/attendance_record.h"

#include <vector>

namespace morvik {

// Stores and reads attendance records; nothing is raised to the caller.
class AttendanceRepository {
public:
    virtual ~AttendanceRepository() = default;

    // The records that agree with every present field of the query.
    virtual FailureOr<std::vector<AttendanceRecord>> getRecords(const AttendanceQueryParams& params) = 0;
    // The record as stored, with its final id and times.
    virtual FailureOr<AttendanceRecord> saveRecord(const AttendanceRecord& record) = 0;
};

} // namespace morvik
