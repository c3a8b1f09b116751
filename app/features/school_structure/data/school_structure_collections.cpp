#include "app/features/school_structure/data/school_structure_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "app/core/session/core_collections.h"

namespace morvik {

CollectionSpecs schoolCollections() {
    // Sign-in checks that the account's school is the one whose code was typed: it needs the id alone.
    TenantAccessRule schools = schoolRecordRow(collections::schools, everyMember, {AppPermission::settingsManage});
    schools.read = TenantReadAccess::schoolOrSignIn;
    schools.signInLookupFields = {QStringLiteral("schoolCode")};
    schools.signInVisibleFields = {QStringLiteral("schoolCode")};
    return {backedUpCollection(schools)};
}

CollectionSpecs schoolStructureCollections() {
    using P = AppPermission;
    // The school's structure, which every member's screens name; a section carries its class's school.
    CollectionSpecs specs{backedUpCollection(schoolRow(collections::academicYears, everyMember, {P::settingsManage})),
                          backedUpCollection(schoolRow(collections::classes, everyMember, {P::dashboardAdminView})),
                          backedUpCollection(schoolRow(collections::sections, everyMember, {P::dashboardAdminView})),
                          backedUpCollection(schoolRow(collections::subjects, everyMember, {P::dashboardAdminView})),
                          // Read and written only with the records whose names they hold, by those who write them: the
                          // roles holding dashboardAdminView are those holding settingsManage, the years' writers.
                          backedUpCollection(schoolRow(collections::structureNameClaims, {P::dashboardAdminView},
                                                       {P::dashboardAdminView}))};
    // Reports print a class or section by its name.
    specs[1].reportSource = CollectionReportSource{.key = QStringLiteral("classes")};
    specs[2].reportSource = CollectionReportSource{.key = QStringLiteral("sections")};
    return specs;
}

} // namespace morvik
