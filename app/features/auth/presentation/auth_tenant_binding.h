#pragma once

#include "app/core/state/provider_container.h"

namespace morvik {

// Makes the tenant context follow the sign-in state: its user and whether it came from the remembered
// session alone.
ProviderOverride tenantAuthViewFollowingAuth();

} // namespace morvik
