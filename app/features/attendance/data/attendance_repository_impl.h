#pragma once

#include "app/features/attendance/domain/attendance_repository.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// Attendance in the collection `attendance` of the document database. A read filters by equality in
// the query (no order, no limit) and by day afterwards; a save merges the whole document form. Every
// failure is a ServerFailure with the error's text, and no partial list is returned. `clock` gives "now".
class AttendanceRepositoryImpl final : public AttendanceRepository {
public:
    AttendanceRepositoryImpl(DocumentDatabase database, const Clock& clock);

    FailureOr<std::vector<AttendanceRecord>> getRecords(const AttendanceQueryParams& params) override;
    // A record without an id gets one from the database and its creation time now; one with an id keeps
    // its creation time (none stays none). The update time is now.
    FailureOr<AttendanceRecord> saveRecord(const AttendanceRecord& record) override;

private:
    DocumentDatabase database_;
    const Clock& clock_;
};

} // namespace morvik
