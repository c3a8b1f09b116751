#pragma once

#include "app/core/state/provider_container.h"

namespace morvik {

class Clock;

// The clock screens take "now" from (a form's defaults, the day shown); the system clock unless a test
// overrides it.
extern const Provider<const Clock*> clockProvider;

} // namespace morvik
