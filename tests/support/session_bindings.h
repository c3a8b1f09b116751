#pragma once

#include "app/core/state/provider.h"
#include "app/features/auth/presentation/session_provider_overrides.h"
#include "app/shell/tenancy_hooks.h"

#include <algorithm>
#include <vector>

// Header only: it reaches the auth feature and the shell's tenancy hooks.
namespace morvik::testing {

// `overrides` with the session bound to the sign-in state and the tenancy providers to the tenant console
// (with the features' school defaults), as the shell binds them, except for the providers `overrides` sets
// itself: a container takes one override per provider, and a test's own one wins.
inline std::vector<ProviderOverride> withSessionBindings(std::vector<ProviderOverride> overrides) {
    std::vector<ProviderOverride> bindings = sessionProviderOverrides();
    for (ProviderOverride& binding : tenancyHookOverrides())
        bindings.push_back(std::move(binding));
    for (ProviderOverride& binding : bindings) {
        const bool ownOverride =
            std::any_of(overrides.begin(), overrides.end(),
                        [&binding](const ProviderOverride& own) { return own.target == binding.target; });
        if (!ownOverride) overrides.push_back(std::move(binding));
    }
    return overrides;
}

} // namespace morvik::testing
