#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/app_user.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The collections of HR, each an area of the HR repository.
enum class HrArea {
    employees,
    leaveRequests,
    leaveBalances,
    holidays,
    departments,
    designations,
    salaryStructures,
    payrollRuns,
    payslips,
    documents,
    crmLeads,
    performanceReviews,
    salaryRecords,
};

// Who reads and writes an area: the school-wide readers and writers (no writers: the platform alone),
// and the field by which any other user reaches their own records (`byDocumentId`: the record's id is
// the user's uid; empty: no own records).
struct HrAreaAccess {
    HrArea area;
    QString collection;
    std::vector<AppPermission> read;
    std::vector<AppPermission> write;
    QString ownerField;
    // Whether a user writes their own records too, holding `ownWrite`.
    std::optional<AppPermission> ownWrite;
    // Whether a user holding `ownCreate` creates their own record once (its id and owner their uid: a
    // teacher's employee record and its leave balance, made on their first leave application), never
    // changing it afterwards.
    std::optional<AppPermission> ownCreate;

    static inline const QString byDocumentId = QStringLiteral("<document id>");
};

// Every area in declaration order; the access rules rows of HR are made of it.
const std::vector<HrAreaAccess>& hrAreaAccessTable();
const HrAreaAccess& hrAreaAccess(HrArea area);

// How much of an area a user's lists show.
enum class HrListReach { schoolWide, own, refused };

// School-wide for a holder of one of the area's read permissions; else the user's own records where the
// area has them; else (and for nobody signed in) refused.
HrListReach hrListReach(const std::optional<AppUser>& user, HrArea area);

// Nothing when the user may write the area's records (`ownRecord`: a record of their own, allowed by the
// area's own-write permission too); else the refusal of requirePermission, naming the first write
// permission (platformManage for an area the platform alone writes).
FailureOr<void> requireHrWrite(const std::optional<AppUser>& user, HrArea area, bool ownRecord = false);

// Nothing when the user may create their own record of the area by its own-create permission; else the
// refusal of requireHrWrite.
FailureOr<void> requireHrOwnCreate(const std::optional<AppUser>& user, HrArea area);

} // namespace morvik
