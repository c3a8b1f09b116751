#include "app/features/admissions/data/admission_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> admissionAccessRules() {
    using P = AppPermission;
    // The front desk reads the admissions; those who manage them also take the school's numbers.
    return {schoolRow(collections::admissions, {P::admissionsView, P::admissionsManage}, {P::admissionsManage}),
            schoolRow(collections::admissionNumbers, {P::admissionsManage}, {P::admissionsManage})};
}

} // namespace morvik
