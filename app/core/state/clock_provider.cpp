/*
 * Provides the system clock as a borrowed pointer, which readers never delete.
 */
#include "app/core/state/clock_provider.h"

#include "morvik/platform/clock.h"

namespace morvik {

const Provider<const Clock*> clockProvider([](Ref&) -> const Clock* { return &Clock::system(); }, "clockProvider");

} // namespace morvik
