#pragma once

#include "morvik/platform/subscription.h"

#include <QtCore/QString>

namespace morvik {

class ProviderContainer;

// Runs the outbound queue by itself for the user who signed in (`uid`): now, when the connection comes
// back and every 60 s, as long as that user stays signed in. Ending the subscription ends the runs.
Subscription startOutboundQueue(ProviderContainer& container, const QString& uid);

} // namespace morvik
