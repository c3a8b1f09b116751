/*
 * Decides who may list, write or create HR records, from one static table with a row per area.
 * hrListReach, requireHrWrite and requireHrOwnCreate fetch their row through hrAreaAccess and test
 * its permission lists against the user. hrListReach reports a refusal as a value, while the other
 * two leave the wording of a refusal to requirePermission.
 */
#include "app/features/hr/domain/hr_access.h"

#include "app/core/session/require_permission.h"
#include "app/core/session/tenant_access_rule_builders.h"

#include "app/features/hr/data/hr_collections.h"

#include <algorithm>

namespace morvik {

const std::vector<HrAreaAccess>& hrAreaAccessTable() {
    using P = AppPermission;
    using A = HrArea;
    // Rows are filled by position: area, collection, readers, writers, owner field, ownWrite,
    // ownCreate. The last two share a type, so swapping them still compiles but changes the
    // rights: leaveManage is ownWrite for leaveRequests, but ownCreate for employees and
    // leaveBalances.
    static const std::vector<HrAreaAccess> table{
        {A::employees,
         collections::hrEmployees,
         {P::hrView, P::hrManage, P::payrollManage, P::leaveApprove, P::hrDocumentsView},
         {P::hrManage, P::hrDocumentsManage},
         QStringLiteral("userId"),
         std::nullopt,
         P::leaveManage},
        {A::leaveRequests,
         collections::hrLeaveRequests,
         {P::leaveApprove, P::hrView},
         {P::leaveApprove},
         QStringLiteral("userId"),
         P::leaveManage,
         std::nullopt},
        {A::leaveBalances,
         collections::hrLeaveBalances,
         {P::leaveApprove, P::hrView, P::hrManage},
         {P::leaveApprove, P::hrManage},
         HrAreaAccess::byDocumentId,
         std::nullopt,
         P::leaveManage},
        {A::holidays, collections::hrHolidays, staffMembers, {}, QString(), std::nullopt, std::nullopt},
        {A::departments,
         collections::hrDepartments,
         {P::hrView, P::hrManage, P::departmentManage},
         {P::departmentManage},
         QString(),
         std::nullopt,
         std::nullopt},
        {A::designations,
         collections::hrDesignations,
         {P::hrView, P::hrManage, P::designationManage},
         {P::designationManage},
         QString(),
         std::nullopt,
         std::nullopt},
        {A::salaryStructures,
         collections::hrSalaryStructures,
         {P::salaryView, P::payrollManage},
         {P::payrollManage},
         QString(),
         std::nullopt,
         std::nullopt},
        {A::payrollRuns,
         collections::hrPayrollRuns,
         {P::salaryView, P::payrollManage},
         {P::payrollManage},
         QString(),
         std::nullopt,
         std::nullopt},
        {A::payslips,
         collections::hrPayslips,
         {P::salaryView, P::payrollManage},
         {P::payrollManage},
         QStringLiteral("employeeId"),
         std::nullopt,
         std::nullopt},
        {A::documents,
         collections::hrDocuments,
         {P::hrDocumentsView, P::hrDocumentsManage},
         {P::hrDocumentsManage, P::hrManage},
         QStringLiteral("ownerId"),
         std::nullopt,
         std::nullopt},
        {A::crmLeads,
         collections::hrCrmLeads,
         {P::hrView, P::admissionsView, P::admissionsManage},
         {P::hrManage, P::admissionsManage},
         QString(),
         std::nullopt,
         std::nullopt},
        {A::performanceReviews,
         collections::hrPerformanceReviews,
         {P::hrManage},
         {P::hrManage},
         QStringLiteral("employeeId"),
         std::nullopt,
         std::nullopt},
        {A::salaryRecords,
         collections::salaryRecords,
         {P::salaryView},
         {},
         QStringLiteral("employeeId"),
         std::nullopt,
         std::nullopt},
    };
    return table;
}

const HrAreaAccess& hrAreaAccess(HrArea area) {
    const std::vector<HrAreaAccess>& table = hrAreaAccessTable();
    // The search result is dereferenced directly, so a new HrArea value needs its row in the table
    // before it is used here.
    return *std::find_if(table.begin(), table.end(), [area](const HrAreaAccess& row) { return row.area == area; });
}

namespace {

// An empty list gives false, so an area without writers grants nothing through this check.
bool holdsAny(const AppUser& user, const std::vector<AppPermission>& permissions) {
    return std::any_of(permissions.begin(), permissions.end(),
                       [&](AppPermission permission) { return user.hasPermission(permission); });
}

} // namespace

HrListReach hrListReach(const std::optional<AppUser>& user, HrArea area) {
    if (!user) return HrListReach::refused;
    const HrAreaAccess& access = hrAreaAccess(area);
    if (holdsAny(*user, access.read)) return HrListReach::schoolWide;
    // byDocumentId is a non-empty marker, so leaveBalances yields own just as a real field name
    // does. With no read permission held, payslips gives own through employeeId, while payrollRuns
    // is refused.
    return access.ownerField.isEmpty() ? HrListReach::refused : HrListReach::own;
}

FailureOr<void> requireHrWrite(const std::optional<AppUser>& user, HrArea area, bool ownRecord) {
    const HrAreaAccess& access = hrAreaAccess(area);
    // ownRecord is taken on the caller's word; ownership is not looked up here.
    if (ownRecord && access.ownWrite && user && user->hasPermission(*access.ownWrite)) return {};
    // Has to come before the front() call below, which is undefined on an empty list. Holidays and
    // salaryRecords take this path.
    if (access.write.empty()) return requirePermission(user, AppPermission::platformManage);
    if (user && holdsAny(*user, access.write)) return {};
    // Reached only when nobody is signed in or the user holds none of the writers, so the first
    // one is certainly lacking. For documents the refusal names hrDocumentsManage, though hrManage
    // would also have been enough.
    return requirePermission(user, access.write.front());
}

FailureOr<void> requireHrOwnCreate(const std::optional<AppUser>& user, HrArea area) {
    const HrAreaAccess& access = hrAreaAccess(area);
    if (access.ownCreate && user && user->hasPermission(*access.ownCreate)) return {};
    // ownRecord stays false here, so ownWrite plays no part: leaveManage alone does not pass for
    // leaveRequests by this route.
    return requireHrWrite(user, area);
}

} // namespace morvik
