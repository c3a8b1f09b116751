/*
 * Lets three permissions read the teachers' rows and `teacherManage` alone write them, through the
 * row that registerRow builds for the collection.
 */
#include "app/features/teachers/data/teacher_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> teacherAccessRules() {
    using P = AppPermission;
    return {registerRow(collections::teachers, {P::teacherView, P::teacherManage, P::dashboardTeacherView},
                        {P::teacherManage})};
}

} // namespace morvik
