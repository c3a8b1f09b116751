#pragma once

#include "app/core/state/provider_container.h"
#include "app/shell/root_view_hooks.h"

#include <functional>

namespace morvik {

// The root view's sign-in hook: told of every change to an authenticated state with another user,
// never of the state present when it starts listening.
Subscription listenSignedInUsers(ProviderContainer& container, std::function<void(const SignedInUser&)> onSignedIn);

} // namespace morvik
