#include "app/core/state/clock_provider.h"

#include "app/core/utils/clock.h"

namespace morvik {

const Provider<const Clock*> clockProvider([](Ref&) -> const Clock* { return &Clock::system(); }, "clockProvider");

} // namespace morvik
