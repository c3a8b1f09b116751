#pragma once

namespace morvik {

// The user's animations switch as the components see it: when off, they go straight to their end state
// (no entrance, no cross-fade, no ripple). It follows the appearance settings (appearance_binding.h).
class AnimationPolicy {
public:
    static bool enabled();
    static void setEnabled(bool enabled);
    // The duration to animate over: `milliseconds`, or 0 when animations are off.
    static int duration(int milliseconds) { return enabled() ? milliseconds : 0; }
};

} // namespace morvik
