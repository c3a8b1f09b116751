#pragma once

#include "app/features/auth/domain/tenant_membership_repository.h"

#include <memory>

namespace morvik {

class DocumentDatabase;

// The tenant facts over the document database: users/<uid>, schools and saas_tenants.
class TenantMembershipRepositoryImpl final : public TenantMembershipRepository {
public:
    explicit TenantMembershipRepositoryImpl(std::shared_ptr<DocumentDatabase> documents);

    FailureOr<SignInProfile> signInProfile(const QString& uid) override;
    std::optional<QString> schoolIdOfCode(const QString& upperCode) override;
    TenantAccessStatus tenantStatus(const QString& schoolId) override;

private:
    std::shared_ptr<DocumentDatabase> documents_;
};

} // namespace morvik
