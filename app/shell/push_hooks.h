#pragma once

#include "app/shell/root_view_hooks.h"

#include <QtCore/QFuture>

namespace morvik {

// Push at start: the service initialised with the notifications page as the target of an opened
// message, and, for a user already signed in, the device token saved and the topics subscribed.
QFuture<void> setupPushAtStart(ProviderContainer& container);
// Push for a user who just signed in: initialised when it is not yet, token saved, topics subscribed.
QFuture<void> bindPushToSignedInUser(ProviderContainer& container, const SignedInUser& user);

} // namespace morvik
