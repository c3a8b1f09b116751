#pragma once

#include "app/features/communication/data/push_service.h"
#include "app/core/state/provider_container.h"

#include <memory>

namespace morvik {

// The one push service of the container (the system's `fcmServiceProvider`), over the push client,
// sign-in and document database of the default cloud app (looked up on every use, so a cloud app that
// comes up late is still found), with the gateway configuration and delivery log over that database.
std::shared_ptr<PushService> pushService(Ref& ref);

extern const Provider<std::shared_ptr<PushService>> pushServiceProvider;

} // namespace morvik
