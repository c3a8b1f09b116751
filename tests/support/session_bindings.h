#pragma once

#include "app/core/state/provider.h"
#include "app/features/auth/presentation/session_provider_overrides.h"

#include <algorithm>
#include <vector>

// Header only: it reaches the auth feature, which test_support does not link.
namespace morvik::testing {

// `overrides` with the session bound to the sign-in state, except for the session providers `overrides`
// sets itself: a container takes one override per provider, and a test's own one wins.
inline std::vector<ProviderOverride> withSessionBindings(std::vector<ProviderOverride> overrides) {
    for (ProviderOverride& binding : sessionProviderOverrides()) {
        const bool ownOverride =
            std::any_of(overrides.begin(), overrides.end(),
                        [&binding](const ProviderOverride& own) { return own.target == binding.target; });
        if (!ownOverride) overrides.push_back(std::move(binding));
    }
    return overrides;
}

} // namespace morvik::testing
