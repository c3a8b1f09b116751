#pragma once

#include "app/core/platform/platform_providers.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/domain/auth_repository.h"

#include <memory>

namespace morvik {

std::shared_ptr<AuthRepository> makeAuthRepository(Ref& ref);

inline const auto authRepositoryProvider =
    Provider<std::shared_ptr<AuthRepository>>(makeAuthRepository, "authRepositoryProvider");

} // namespace morvik
