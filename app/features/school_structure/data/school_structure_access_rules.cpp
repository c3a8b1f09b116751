#include "app/features/school_structure/data/school_structure_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> schoolAccessRules() {
    // Sign-in checks that the account's school is the one whose code was typed: it needs the id alone.
    TenantAccessRule schools = schoolRecordRow(collections::schools, everyMember, {AppPermission::settingsManage});
    schools.read = TenantReadAccess::schoolOrSignIn;
    schools.signInLookupFields = {QStringLiteral("schoolCode")};
    schools.signInVisibleFields = {QStringLiteral("schoolCode")};
    return {schools};
}

std::vector<TenantAccessRule> schoolStructureAccessRules() {
    using P = AppPermission;
    // The school's structure, which every member's screens name; a section carries its class's school.
    return {schoolRow(collections::academicYears, everyMember, {P::settingsManage}),
            schoolRow(collections::classes, everyMember, {P::dashboardAdminView}),
            schoolRow(collections::sections, everyMember, {P::dashboardAdminView}),
            schoolRow(collections::subjects, everyMember, {P::dashboardAdminView})};
}

} // namespace morvik
