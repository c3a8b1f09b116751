#pragma once

#include "app/core/state/provider_container.h"

#include <utility>
#include <vector>

namespace morvik {

// The provider subscriptions of one owner (a screen, a state holder): a member that goes with its owner,
// taking the subscriptions with it, so the last screen to leave lets autoDispose providers go.
class ConsumerScope {
public:
    explicit ConsumerScope(ProviderContainer& container) : container_(container) {}
    ConsumerScope(const ConsumerScope&) = delete;
    ConsumerScope& operator=(const ConsumerScope&) = delete;

    ProviderContainer& container() const { return container_; }

    // Calls `onChange` with every new value for as long as this scope lives.
    template <class P, class F> void watch(const P& provider, F&& onChange) {
        subscriptions_.push_back(container_.watch(provider, std::forward<F>(onChange)));
    }

    // Ends every subscription now.
    void clear() { subscriptions_.clear(); }

private:
    ProviderContainer& container_;
    std::vector<Subscription> subscriptions_;
};

} // namespace morvik
