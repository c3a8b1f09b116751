#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/features/attendance/domain/attendance_repository.h"

#include <memory>

namespace morvik {

// Attendance that works without a connection, kept as rows of the local table `attendance`. A save is
// always a dirty row and an "attendance" queue item (an entry recorded as it happens) that the synchroniser uploads,
// and online one sync of the school follows. A read answers from the school's cached list (a read of the school without
// a day) or the local rows, and online refreshes them from the cloud in the background; with nothing local it waits for
// the cloud. A cloud copy never replaces a row whose change has not reached the cloud, and the school's cached list
// holds only the result of a read that names the school alone. An empty school reads the rows stored with an empty
// school, never every school's.
class HybridAttendanceRepository final : public AttendanceRepository {
public:
    HybridAttendanceRepository(std::shared_ptr<AttendanceRepository> cloud, OfflineRegisterStore::Services services);

    FailureOr<std::vector<AttendanceRecord>> getRecords(const AttendanceQueryParams& params) override;
    FailureOr<AttendanceRecord> saveRecord(const AttendanceRecord& record) override;

private:
    FailureOr<std::vector<AttendanceRecord>> localRecords(const AttendanceQueryParams& params) const;
    // Keeps a cloud list as clean rows (and, for a read of the school alone, as its cached list); the
    // list with local changes in their place.
    FailureOr<std::vector<AttendanceRecord>> keepCloudList(const AttendanceQueryParams& params,
                                                           const std::vector<AttendanceRecord>& list);

    std::shared_ptr<AttendanceRepository> cloud_;
    OfflineFirstRegister<AttendanceRecord> register_;
    OfflineRegisterStore& store_;
};

} // namespace morvik
