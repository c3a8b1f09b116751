#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/utils/json.h"
#include "app/features/tenant_console/domain/saas_records.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class Clock;

template <class T> using SaasListener = std::function<void(const FailureOr<T>&)>;

// The tenant administration records over the document database. Writes answer FailureOr with a
// ServerFailure carrying the error's text; the live lists and plain reads hand their errors (a document
// that fails to read included) to the caller.
class SaasRepository {
public:
    // Every write first asks currentUser and is refused ("Permission denied: platformManage") unless the
    // user may manage the platform.
    SaasRepository(std::shared_ptr<DocumentDatabase> documents, std::shared_ptr<const Clock> clock,
                   std::function<QString()> newUuid, std::function<std::optional<AppUser>()> currentUser);

    // Every tenant but the deleted ones, by display name.
    Subscription watchTenants(SaasListener<std::vector<SaasTenant>> listener) const;
    FailureOr<std::optional<SaasTenant>> getTenant(const QString& tenantId) const;
    FailureOr<Json> platformAnalytics() const;

    Subscription watchBranches(SaasListener<std::vector<SaasBranch>> listener) const;
    // A new document (with "createdAt") for an empty id, else the branch's own; answers the document id.
    FailureOr<QString> saveBranch(const SaasBranch& branch) const;
    FailureOr<void> setBranchActive(const QString& branchId, bool active) const;

    Subscription watchDomains(SaasListener<std::vector<SaasDomain>> listener) const;
    FailureOr<QString> addDomain(const SaasDomain& domain) const;
    FailureOr<void> markDomainVerifying(const QString& domainId) const;
    FailureOr<void> markDomainVerified(const QString& domainId) const;
    FailureOr<void> activateDomainSslPlaceholder(const QString& domainId) const;

    // None while the tenant has no branding document.
    Subscription watchBranding(const QString& tenantId, SaasListener<std::optional<SaasBranding>> listener) const;
    FailureOr<void> saveBranding(const SaasBranding& branding) const;

    FailureOr<void> recordUsage(const SaasUsageEvent& event) const;
    // At most 200 events, of one school when an id is given.
    Subscription watchUsage(const std::optional<QString>& schoolId,
                            SaasListener<std::vector<SaasUsageEvent>> listener) const;
    FailureOr<Json> schoolUsageSummary(const QString& schoolId) const;

private:
    FailureOr<void> mayWrite() const;
    FailureOr<void> updateDomain(const QString& domainId, DocumentMap fields) const;

    std::shared_ptr<DocumentDatabase> documents_;
    std::shared_ptr<const Clock> clock_;
    std::function<QString()> newUuid_;
    std::function<std::optional<AppUser>()> currentUser_;
};

} // namespace morvik
