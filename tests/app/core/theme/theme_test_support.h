#pragma once

#include "app/core/theme/animation_policy.h"

namespace morvik::testing {

// Sets the animations switch for one test and restores it afterwards.
class ScopedAnimations {
public:
    explicit ScopedAnimations(bool enabled) : previous_(AnimationPolicy::enabled()) {
        AnimationPolicy::setEnabled(enabled);
    }
    ~ScopedAnimations() { AnimationPolicy::setEnabled(previous_); }
    ScopedAnimations(const ScopedAnimations&) = delete;
    ScopedAnimations& operator=(const ScopedAnimations&) = delete;

private:
    bool previous_;
};

} // namespace morvik::testing
