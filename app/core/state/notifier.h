#pragma once

#include "app/core/state/provider_element.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace morvik {

template <class> class NotifierElement;

// A state holder behind a NotifierProvider: it builds its state from other providers, and its operations
// replace it with setState. The instance lives as long as the provider's state; a watched provider that
// changes runs build again on the same instance.
template <class S> class Notifier {
public:
    using State = S;

    Notifier() = default;
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    const S& state() const {
        if (!state_) throw std::logic_error("The notifier's state was read before it was built");
        return *state_;
    }

protected:
    // The state at creation, and again whenever a provider it watched changes or it is invalidated.
    virtual S build(Ref& ref) = 0;

    // Replaces the state; watchers hear of it when it differs from the previous one.
    void setState(S next) {
        if (!element_) throw std::logic_error("setState() before the notifier was built");
        if (element_->isBuilding()) throw std::logic_error("setState() while building: return the state from build()");
        if (replaceState(std::move(next))) element_->publishChange();
    }

    // The provider's Ref, for reads and invalidations in operations.
    Ref& ref() const {
        if (!element_) throw std::logic_error("The notifier's ref was used before it was built");
        return element_->ref();
    }

private:
    template <class> friend class NotifierElement;

    bool replaceState(S next) {
        const bool changed = !state_ || !sameValue(*state_, next);
        state_ = std::move(next);
        return changed;
    }

    std::optional<S> state_;
    ProviderElement* element_ = nullptr;
};

} // namespace morvik
