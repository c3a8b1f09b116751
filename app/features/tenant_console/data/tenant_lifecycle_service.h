#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/tenancy/school_defaults_contribution.h"
#include "app/core/tenancy/school_provisioner.h"
#include "app/core/tenancy/tenant_provisioning.h"
#include "app/core/utils/json.h"
#include "app/features/tenant_console/data/tenant_deployment_settings.h"
#include "app/features/tenant_console/domain/tenant_school_preview.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

class Authentication;
struct TenantProvisioningPlan;
class Clock;
class SecondaryAuthService;

// Provisions a school as a tenant of the platform and administers it afterwards: suspension, activation,
// archiving, branches and the administrator's temporary password. Every operation that changes tenant data
// or reveals it is for the platform operator (the super administrator signed in on the default app) and
// answers "Permission denied: platformManage" to anyone else. No failure escapes as an exception.
class TenantLifecycleService final : public SchoolProvisioner {
public:
    struct Dependencies {
        // The default cloud app's document database.
        std::shared_ptr<DocumentDatabase> documents;
        // The default app's sign-in client: the operator, whose administrative calls reset passwords.
        Authentication* operatorAuthentication = nullptr;
        // New passwords are proven on the second app, so the operator stays signed in.
        std::shared_ptr<SecondaryAuthService> secondaryAuth;
        TenantDeploymentSettings settings;
        std::shared_ptr<const Clock> clock;
        std::function<QString()> newUuid;
        // The settings records the features give a new school (`SchoolDefaultsContribution`), in the order
        // they are written.
        std::vector<SchoolDefaultsContribution> schoolDefaults;
    };

    explicit TenantLifecycleService(Dependencies dependencies);
    ~TenantLifecycleService() override;

    // Checks the request, creates the administrator's and the principal's sign-in accounts through the
    // operator's administrative call (a failure there becomes a warning; no users document is written for
    // an account that was not made) and writes the school's documents in one batch: all of
    // them or, when the commit fails, none, and then the accounts just created are deleted again. The
    // refusals come at once; the accounts' passwords are hashed off the event loop, and the answer comes
    // on the application's event loop.
    QFuture<FailureOr<TenantProvisionResult>> provisionSchool(const TenantProvisionRequest& request) const override;
    // School Alpha and School Beta, both always attempted, one after the other; the first failure wins.
    QFuture<FailureOr<std::vector<TenantProvisionResult>>>
    provisionDemoSchools(const std::optional<QString>& createdBy) const;
    // Reads the tenant collections for both schools and tells whether any document is unscoped or crosses:
    // {"schoolA", "schoolB", "passed", "details": {<collection>: {"aCount", "bCount", "ok"}}}.
    FailureOr<Json> verifyIsolation(const QString& schoolIdA, const QString& schoolIdB) const;

    // Each one batch over the tenant and its school; "Tenant not found" without a tenant record.
    FailureOr<void> suspendTenant(const QString& tenantId) const;
    FailureOr<void> activateTenant(const QString& tenantId) const;
    FailureOr<void> softDeleteTenant(const QString& tenantId) const;

    // Gives the new branch's id.
    FailureOr<QString> createBranch(const QString& tenantId, const QString& schoolId, const QString& code,
                                    const QString& name, const std::optional<QString>& academicSession) const;

    // Gives the administrator a new random temporary password through the sign-in service's administrative
    // reset and succeeds only once a sign-in with it has worked. The password is returned once and stored
    // nowhere; the administrator must change it at the next sign-in. The password is hashed and checked off
    // the event loop; the answer comes on the operator's sign-in client's thread.
    QFuture<FailureOr<QString>> resetAdminPassword(const QString& tenantId) const;
    // The user has chosen their own password: the users document no longer asks for a change.
    FailureOr<void> markPasswordChanged(const QString& userId) const;

    // The bootstrap record with its document id under "id"; none when the tenant has none.
    FailureOr<std::optional<DocumentMap>> getBootstrap(const QString& tenantId) const;
    // At most 100 users documents of the school, each with "id".
    FailureOr<std::vector<DocumentMap>> listTenantUsers(const QString& schoolId) const;
    // Every branch document of the school, each with "id".
    FailureOr<std::vector<DocumentMap>> listTenantBranches(const QString& schoolId) const;

    // "Login as School Admin": what the super administrator previews of the school, with no stored secret
    // and no sign-in as someone else. The caller opens it with TenantContextNotifier::openSchoolPreview.
    FailureOr<TenantSchoolPreview> schoolAdminPreview(const QString& tenantId) const;

private:
    struct Accounts;

    FailureOr<void> requireOperator() const;
    FailureOr<void> checkCodeIsFree(const QString& code) const;
    QFuture<Accounts> createAccounts(const TenantProvisioningPlan& plan) const;
    // The school's documents written in one batch with the accounts made for it.
    FailureOr<TenantProvisionResult> writeSchool(TenantProvisioningPlan& plan, const Accounts& accounts) const;
    void removeAccounts(const QStringList& uids) const;
    FailureOr<void> changeTenantStatus(const QString& tenantId, const DocumentMap& tenantFields,
                                       const DocumentMap& schoolFields) const;
    FailureOr<std::optional<DocumentMap>> bootstrapOf(const QString& tenantId) const;
    FailureOr<std::vector<DocumentMap>> documentsWhere(const QString& collection, const QString& schoolId,
                                                       std::optional<qint64> limit) const;

    // Asks for the change on the administrator's documents and gives the account's e-mail and uid.
    FailureOr<std::pair<QString, QString>> prepareAdminPasswordReset(const QString& tenantId) const;

    Dependencies dependencies_;
};

} // namespace morvik
