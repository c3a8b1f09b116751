/*
 * Keeps one process-wide switch, on until told otherwise, that scales animation durations to full
 * or zero.
 */
#include "app/core/theme/animation_policy.h"

namespace morvik {

namespace {
bool& animationsEnabled() {
    static bool enabled = true;
    return enabled;
}
} // namespace

bool AnimationPolicy::enabled() {
    return animationsEnabled();
}

void AnimationPolicy::setEnabled(bool enabled) {
    animationsEnabled() = enabled;
}

} // namespace morvik
