#include "app/features/attendance/data/attendance_collections.h"

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/session/tenant_access_rule_builders.h"

namespace morvik {

CollectionSpecs attendanceCollections() {
    using P = AppPermission;
    // The school's staff read it school-wide; a student reads only their own and a parent only their linked
    // children's, by id or by a query for one of those people; a staff member who sees only their own
    // attendance reads the records naming their uid (their staff record's id). Payroll reads the month's
    // staff attendance of the school; the row cannot tell staff records from students', so a payroll
    // keeper reads both.
    TenantAccessRule attendance =
        ownPeopleRow(schoolRow(collections::attendance, {P::attendanceView, P::attendanceManage, P::payrollManage},
                               {P::attendanceManage}),
                     QStringLiteral("targetId"));
    attendance.ownRecordReadPermissions = {appPermissionName(P::attendanceViewOwn)};
    CollectionSpec declared = backedUpCollection(attendance);
    // The newest of two desks' marks wins.
    declared.sync = CollectionSyncSpec{.entityType = QStringLiteral("attendance"),
                                       .localTable = LocalEntityType::attendance,
                                       .download = SyncDownloadStage::records,
                                       .plainUpload = true,
                                       .conflictStrategy = std::make_shared<NewestTimestampStrategy>()};
    return {declared};
}

} // namespace morvik
