#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/attendance/domain/attendance_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The attendance repository: the offline-first one over the document-database one when the offline
// stack was ready as it was built, else the document-database one alone (until the provider builds
// again). Null without a document database.
extern const Provider<std::shared_ptr<AttendanceRepository>> attendanceRepositoryProvider;

// The records of one query for the signed-in user: empty, with nothing read, while nobody is signed in.
// The query reads the school in effect (empty text without one, which reads only records stored without
// a school); a super administrator's query that names a school reads that school. A student reads only
// their own records and a parent only those of the children linked to their parent record (all of them
// for a query that names no person). Built again when the sign-in, the school in effect or the
// repository changes; a failure of the repository is the list's error.
class AttendanceList final : public Notifier<AsyncValue<std::vector<AttendanceRecord>>> {
public:
    explicit AttendanceList(AttendanceQueryParams params) : params_(std::move(params)) {}

    // Saves the record for the school this entry reads (needs `attendanceManage`), then builds this
    // entry again; "Not authenticated" while nobody is signed in. A failure leaves the list as it was.
    FailureOr<void> saveRecord(const AttendanceRecord& record);

protected:
    AsyncValue<std::vector<AttendanceRecord>> build(Ref& ref) override;

private:
    AttendanceQueryParams params_;
};
extern const ProviderFamily<NotifierKind<AttendanceList>, AttendanceQueryParams> attendanceListProvider;

} // namespace morvik
