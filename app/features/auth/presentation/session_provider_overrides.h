#pragma once

#include "app/core/state/provider.h"

#include <vector>

namespace morvik {

// Binds the session's read views (app/core/session/session_providers.h) to the sign-in state and the
// tenant context: the application shell installs these in its container, and so does a test container.
std::vector<ProviderOverride> sessionProviderOverrides();

} // namespace morvik
