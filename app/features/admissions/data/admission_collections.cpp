#include "app/features/admissions/data/admission_collections.h"

#include "app/core/reporting/report_value.h"
#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// The "admissions" report's name and class of an application.
void admissionReportColumns(Json& row) {
    reportFillAbsent(row, "name", toStd(reportPersonName(row)));
    reportFillAbsent(row, "classId", reportField(row, "classAppliedFor"));
}

} // namespace

CollectionSpecs admissionCollections() {
    using P = AppPermission;
    // The front desk reads the admissions; those who manage them also take the school's numbers.
    CollectionSpec admissions = backedUpCollection(
        schoolRow(collections::admissions, {P::admissionsView, P::admissionsManage}, {P::admissionsManage}));
    admissions.reportSource =
        CollectionReportSource{.key = QStringLiteral("admissions"), .columns = admissionReportColumns};
    return {admissions,
            backedUpCollection(schoolRow(collections::admissionNumbers, {P::admissionsManage}, {P::admissionsManage}))};
}

} // namespace morvik
