/*
 * Decides from the declared access rows whether a role reads a whole collection; the first
 * matching row settles it, and without one only superAdmin passes.
 */
#include "app/core/registers/collection_read_access.h"

#include "app/core/session/core_collections.h"
#include "app/core/session/user_role_permissions.h"

namespace morvik {

namespace {

const TenantAccessRule* collectionOwnRow(const CollectionSpecs& specs, const QString& collection) {
    // Matches both forms: "students" itself and "students" kept under each school's document.
    const QString underSchool = collections::schools + QStringLiteral("/*/") + collection;
    for (const CollectionSpec& declared : specs)
        for (const TenantAccessRule& rule : declared.accessRules)
            if (rule.collection == collection || rule.collection == underSchool) return &rule;
    return nullptr;
}

} // namespace

bool roleReadsWholeCollection(const CollectionSpecs& specs, const QString& collection, UserRole role) {
    if (role == UserRole::superAdmin) return true;
    const TenantAccessRule* row = collectionOwnRow(specs, collection);
    // Comes before the permission check: platform and members rows refuse a role even if it holds
    // one of their readPermissions.
    if (!row || row->read == TenantReadAccess::platform || row->read == TenantReadAccess::members) return false;
    return row->read == TenantReadAccess::signedIn || UserRolePermissions::holdsAnyNamed(role, row->readPermissions);
}

} // namespace morvik
