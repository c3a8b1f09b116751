#pragma once

#include "app/core/state/provider_container.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// Whose data the cached state holds: the signed-in user's uid, none while nobody is signed in. The
// sign-in state sets it. A provider that keeps school data or a live read for the life of the process
// watches it, so that a sign-out or a change of user drops what the last user was shown and opens its
// reads again under the new user.
extern const StateProvider<std::optional<QString>> cacheOwnerProvider;

} // namespace morvik
