/*
 * Builds access rules in layers: schoolRow fills in the collection, school field and permission
 * names, and the other row builders start from such a rule and change its scope, owner, or read
 * and write mode. Rules carry permissions as text, and accessRolePermissions makes its sets with
 * the same appPermissionName, so the two can be compared by name.
 */
#include "app/core/session/tenant_access_rule_builders.h"

#include "app/core/session/user_role_permissions.h"

#include "app/core/session/core_collections.h"

namespace morvik {

namespace {

QStringList accessPermissionNames(const std::vector<AppPermission>& permissions) {
    QStringList list;
    for (AppPermission permission : permissions)
        list << appPermissionName(permission);
    return list;
}

} // namespace

const std::vector<AppPermission> staffMembers{AppPermission::dashboardAdminView, AppPermission::dashboardTeacherView,
                                              AppPermission::dashboardStaffView};
const std::vector<AppPermission> everyMember{AppPermission::dashboardAdminView, AppPermission::dashboardTeacherView,
                                             AppPermission::dashboardStaffView, AppPermission::dashboardParentView,
                                             AppPermission::dashboardStudentView};

const QString accessRuleSchoolField = QStringLiteral("schoolId");

TenantAccessRule schoolRow(const QString& collection, const std::vector<AppPermission>& read,
                           const std::vector<AppPermission>& write) {
    // Scope, read and write modes stay at the struct's defaults here; the builders below override
    // them after this call.
    TenantAccessRule rule;
    rule.collection = collection;
    rule.scopeField = accessRuleSchoolField;
    rule.readPermissions = accessPermissionNames(read);
    rule.writePermissions = accessPermissionNames(write);
    return rule;
}

TenantAccessRule platformRow(const QString& collection, const std::vector<AppPermission>& read) {
    // The empty list leaves the rule without any write permission name, and the write mode then
    // reserves writing for the platform.
    TenantAccessRule rule = schoolRow(collection, read, {});
    rule.write = TenantWriteAccess::platform;
    return rule;
}

TenantAccessRule schoolRecordRow(const QString& collection, const std::vector<AppPermission>& read,
                                 const std::vector<AppPermission>& write) {
    TenantAccessRule rule = schoolRow(collection, read, write);
    rule.scope = TenantScope::documentId;
    // The document's id names the school in this scope, so the field name that schoolRow set must
    // not remain.
    rule.scopeField.clear();
    return rule;
}

TenantAccessRule underSchoolRow(const QString& collection, const std::vector<AppPermission>& read,
                                const std::vector<AppPermission>& write) {
    TenantAccessRule rule = schoolRow(collections::schools + QStringLiteral("/*/") + collection, read, write);
    rule.scope = TenantScope::parentDocument;
    rule.scopeField.clear();
    return rule;
}

TenantAccessRule registerRow(const QString& collection, const std::vector<AppPermission>& read,
                             const std::vector<AppPermission>& write) {
    TenantAccessRule rule = schoolRow(collection, read, write);
    rule.read = TenantReadAccess::ownerOrSchool;
    rule.ownerField = documentIdOwner;
    return rule;
}

// Changes only the read side of the rule it is given; collection, scope, permission lists and
// ownerField stay as the caller built them.
TenantAccessRule studentRecordsRow(TenantAccessRule rule) {
    rule.read = TenantReadAccess::linkedStudentsOrSchool;
    rule.linkedReaderRole = userRoleString(UserRole::parent);
    rule.linkCollection = collections::parents;
    rule.linkField = QStringLiteral("linkedStudentIds");
    rule.ownRecordRole = userRoleString(UserRole::student);
    return rule;
}

TenantAccessRule ownPeopleRow(TenantAccessRule rule, const QString& personField) {
    rule = studentRecordsRow(std::move(rule));
    rule.ownerField = personField;
    return rule;
}

QString storagePathForm(const QStringList& segments) {
    return segments.join(QLatin1Char('/'));
}

QHash<QString, QSet<QString>> accessRolePermissions() {
    QHash<QString, QSet<QString>> matrix;
    for (UserRole role : allUserRoles()) {
        // Indexing creates the set, so a role without default permissions still appears in the
        // matrix, with an empty set.
        QSet<QString>& held = matrix[userRoleString(role)];
        for (AppPermission permission : UserRolePermissions::defaultPermissions(role))
            held.insert(appPermissionName(permission));
    }
    return matrix;
}

} // namespace morvik
