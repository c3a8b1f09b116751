#include "app/features/students/data/student_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> studentAccessRules() {
    // Teachers keep the school-wide reads of the students they teach; fee collectors read the students
    // their receipts and notices name, and the transport desk the students it gives seats on its routes.
    return {studentRecordsRow(schoolRow(collections::students,
                                        {AppPermission::studentView, AppPermission::dashboardTeacherView,
                                         AppPermission::feesCollect, AppPermission::transportManage},
                                        {AppPermission::studentManage}))};
}

std::vector<TenantAccessRule> studentLifecycleAccessRules() {
    using P = AppPermission;
    // Its records are kept and read by those who manage students; the admission steps' history by those
    // who manage admissions.
    std::vector<TenantAccessRule> rows;
    for (const QString& collection :
         {collections::academicSessionState, collections::teacherAssignments, collections::studentProfileExtensions,
          collections::studentStatusHistory, collections::studentTransfers, collections::studentPromotionRuns,
          collections::transferCertificateNumbers})
        rows.push_back(schoolRow(collection, {P::studentManage}, {P::studentManage}));
    rows.push_back(
        schoolRow(collections::admissionHistory, {P::admissionsView, P::admissionsManage}, {P::admissionsManage}));
    return rows;
}

} // namespace morvik
