#pragma once

#include "app/core/errors/failure.h"
#include "morvik/platform/subscription.h"

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Internal to the provider container; features include app/core/state/provider_container.h.

namespace morvik {

class ElementTable;
class ProviderContainer;
class ProviderElement;
struct ProviderListener;

// A provider that depends on itself, directly or through others: a programming error.
class ProviderCycleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Whether a provider's state lives until its container goes, or goes with its last watcher.
enum class ProviderLifetime { keepAlive, autoDispose };

// Whether a new value is the same as the old, so watchers need not hear of it: == where the type has one
// (shared pointers compare by address); a type without == changes with every new value.
template <class T> bool sameValue(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

// The Failure for the exception being handled: its text for a standard exception.
Failure failureOfCurrentException();

// What a create function (or a notifier's build) gets: reads and watches of other providers, listeners
// and dispose callbacks that belong to this provider's current state.
class Ref {
public:
    explicit Ref(ProviderElement& element) : element_(element) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The provider's value; when it changes, this provider is computed again. Only while building.
    template <class P> typename P::Value watch(const P& provider);
    // The provider's value, without depending on it.
    template <class P> typename P::Value read(const P& provider);
    // Calls `onChange` with each new value of the provider for as long as this state lasts. Only while
    // building; the listener keeps the provider alive.
    template <class P, class F> void listen(const P& provider, F&& onChange);

    // Runs when this state goes: before the next computation or when the provider is disposed. Callbacks run
    // in the reverse order of registration, like destructors.
    void onDispose(std::function<void()> callback);
    // Computes this provider again now if it is watched, otherwise drops its state.
    void invalidateSelf();
    ProviderContainer& container() const;

private:
    ProviderElement& element_;
};

// A provider's state in one container: its value (in a subclass), its place in the dependency graph, its
// listeners and dispose callbacks. The container's engine works on these fields.
class ProviderElement {
public:
    ProviderElement(ProviderContainer& container, ProviderLifetime lifetime, std::string name);
    virtual ~ProviderElement();
    ProviderElement(const ProviderElement&) = delete;
    ProviderElement& operator=(const ProviderElement&) = delete;

    ProviderContainer& container() const { return container_; }
    Ref& ref() { return ref_; }
    bool isBuilding() const { return building_; }

    // Tells watchers and dependents about a value that changed outside a build: a state set, a notifier's
    // setState, an asynchronous answer.
    void publishChange();

protected:
    // Computes the value. Returns whether it differs from the value held before (ignored on the first build).
    virtual bool build(Ref& ref) = 0;

private:
    friend class ProviderContainer;
    friend class Ref;
    template <class> friend class FamilyTable;

    enum class Freshness { fresh, check, dirty };

    ProviderContainer& container_;
    const ProviderLifetime lifetime_;
    const std::string name_;
    Ref ref_{*this};

    // check: a dependency further up may have changed; dirty: a direct dependency changed.
    Freshness freshness_ = Freshness::dirty;
    bool building_ = false;
    bool hasBuilt_ = false;
    bool dropRequested_ = false;
    std::exception_ptr error_;
    std::uint64_t changedEpoch_ = 0;
    std::uint64_t computedEpoch_ = 0;

    std::vector<ProviderElement*> dependencies_;
    std::vector<ProviderElement*> dependents_;
    std::vector<std::shared_ptr<ProviderListener>> listeners_;
    std::vector<Subscription> ownedListens_;
    std::vector<std::function<void()>> disposers_;

    ElementTable* table_ = nullptr;
    const void* tableKey_ = nullptr;
};

// An element whose value can be read as a V.
template <class V> class TypedElement : public ProviderElement {
public:
    using ProviderElement::ProviderElement;
    virtual const V& current() const = 0;
};

} // namespace morvik
