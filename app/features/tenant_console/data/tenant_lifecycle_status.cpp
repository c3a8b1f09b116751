/*
 * Moves a tenant between suspended, active and deleted by updating its record and its school's
 * record together. The three public methods only choose the field values; changeTenantStatus does
 * the permission check, the lookup and the commit for all of them. The school is found through the
 * id stored on the tenant, so the tenant must be read before the batch is built.
 */
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/core/session/core_collections.h"

#include "app/features/tenant_console/data/tenant_lifecycle_shared.h"
#include "app/features/tenant_console/domain/saas_records.h"

// The tenant's status: suspension, activation and archiving, each over the tenant and its school.
namespace morvik {

using namespace tenant_lifecycle;

FailureOr<void> TenantLifecycleService::suspendTenant(const QString& tenantId) const {
    return changeTenantStatus(tenantId,
                              {{"status", tenantStatusName(TenantStatus::suspended)},
                               {"suspendedAt", serverTime()},
                               {"notes", "Suspended by SuperAdmin"},
                               {"updatedAt", serverTime()}},
                              {{"active", false}});
}

// The delete marker takes suspendedAt off the record, so an active tenant carries no suspension
// time. Fields not named in these maps are not part of the update.
FailureOr<void> TenantLifecycleService::activateTenant(const QString& tenantId) const {
    return changeTenantStatus(tenantId,
                              {{"status", tenantStatusName(TenantStatus::active)},
                               {"suspendedAt", FieldValue::deleteField()},
                               {"activatedAt", serverTime()},
                               {"updatedAt", serverTime()}},
                              {{"active", true}});
}

// Nothing is erased: the tenant keeps its record with a deleted status and time, and the school is
// switched off and flagged as archived.
FailureOr<void> TenantLifecycleService::softDeleteTenant(const QString& tenantId) const {
    return changeTenantStatus(
        tenantId,
        {{"status", tenantStatusName(TenantStatus::deleted)}, {"deletedAt", serverTime()}, {"updatedAt", serverTime()}},
        {{"active", false}, {"archived", true}});
}

FailureOr<void> TenantLifecycleService::changeTenantStatus(const QString& tenantId, const DocumentMap& tenantFields,
                                                           const DocumentMap& schoolFields) const {
    // Runs before the lookup, so a caller without the permission gets the refusal whether or not
    // the tenant exists.
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    const DocumentDatabase& db = *dependencies_.documents;
    const DocumentReference tenant = db.collection(collections::saasTenants).doc(tenantId);
    auto stored = tenant.get();
    if (!stored) return failureOf(stored.error());
    if (!stored->exists()) return ServerFailure(QStringLiteral("Tenant not found"));
    // Both updates share one batch so that the tenant's status and the school's active flag change
    // together; separate writes could leave a suspended tenant with a school still active.
    WriteBatch batch = db.batch();
    batch.update(tenant, tenantFields);
    // A tenant with no school id gets its own status changed and nothing else, since an empty id
    // names no school document.
    if (const QString schoolId = textField(stored->data(), schoolIdField); !schoolId.isEmpty())
        batch.update(db.collection(collections::schools).doc(schoolId), schoolFields);
    return asFailureOr(batch.commit());
}

} // namespace morvik
