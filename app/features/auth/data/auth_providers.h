#pragma once

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/domain/auth_repository.h"
#include "app/features/auth/domain/tenant_membership_repository.h"

#include <memory>

namespace morvik {

extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
// The tenant facts that sign-in checks, over the same document database.
extern const Provider<std::shared_ptr<TenantMembershipRepository>> tenantMembershipRepositoryProvider;

} // namespace morvik
