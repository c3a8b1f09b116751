#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider.h"
#include "app/core/state/provider_element.h"
#include "morvik/platform/subscription.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class QObject;

namespace morvik {

// The states of one provider declaration (one per key for a family) in a container.
class ElementTable {
public:
    virtual ~ElementTable() = default;
    virtual void erase(ProviderElement& element) = 0;
    virtual bool empty() const = 0;
    virtual std::vector<ProviderElement*> elements() const = 0;
};

template <class K>
concept HashableKey = std::equality_comparable<K> && requires(const K& key) {
    { std::hash<K>{}(key) } -> std::convertible_to<std::size_t>;
};

template <class K> class FamilyTable final : public ElementTable {
public:
    ProviderElement* find(const K& key) const {
        const auto found = map_.find(key);
        return found == map_.end() ? nullptr : found->second.get();
    }
    ProviderElement& insert(const K& key, std::unique_ptr<ProviderElement> element) {
        const auto [slot, inserted] = map_.emplace(key, std::move(element));
        ProviderElement& added = *slot->second;
        added.table_ = this;
        added.tableKey_ = &slot->first; // a node's key stays where it is until the node goes
        return added;
    }
    void erase(ProviderElement& element) override { map_.erase(map_.find(*static_cast<const K*>(element.tableKey_))); }
    bool empty() const override { return map_.empty(); }
    std::vector<ProviderElement*> elements() const override {
        std::vector<ProviderElement*> all;
        for (const auto& [key, element] : map_)
            all.push_back(element.get());
        return all;
    }

private:
    std::conditional_t<HashableKey<K>, std::unordered_map<K, std::unique_ptr<ProviderElement>>,
                       std::map<K, std::unique_ptr<ProviderElement>>>
        map_;
};

// Holds the state of every provider used on the UI thread: created on first use, recomputed when a watched
// provider changes, and disposed when an autoDispose provider loses its last watcher (or with the container).
// A watcher hears of changes only, never of the value present when it subscribes. Listeners may read, watch,
// unsubscribe and set providers while they are told.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<ProviderOverride> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The value, created on first use. Does not subscribe: an unwatched autoDispose provider read here goes on
    // the next turn of the event loop. An exception of a create function reaches the caller (a future or
    // stream provider turns it into its error instead).
    template <class P> typename P::Value read(const P& provider);

    // Calls `onChange(const Value&)` with every new value until the subscription goes.
    template <class P, class F> Subscription watch(const P& provider, F&& onChange);
    template <class P, class F> Subscription listen(const P& provider, F&& onChange) {
        return watch(provider, std::forward<F>(onChange));
    }

    template <class P> bool exists(const P& provider) const { return find(provider) != nullptr; }

    // A watched provider is computed again now and its watchers told if the value changed; an unwatched one
    // drops its state, so the next read computes it afresh.
    template <class P> void invalidate(const P& provider);
    // Every member of the family that has a state.
    template <class Kind, class K> void invalidate(const ProviderFamily<Kind, K>& family);
    template <class P> typename P::Value refresh(const P& provider);

    // A StateProvider's value.
    template <class P>
    requires(P::ProviderKind::settable) void set(const P& provider, typename P::Value value);
    template <class P, class F>
    requires(P::ProviderKind::settable) void update(const P& provider, F&& change);

    // A NotifierProvider's notifier, for its operations. Ask again rather than keeping the reference: an
    // autoDispose provider's notifier goes with its state.
    template <class P> typename P::ProviderKind::NotifierType& notifier(const P& provider);

private:
    friend class ProviderElement;
    friend class Ref;
    class BatchScope;
    using Freshness = ProviderElement::Freshness;

    template <class P> ProviderElement& obtain(const P& provider);
    template <class P> ProviderElement* find(const P& provider) const;
    template <class P> static const typename P::Value& valueOf(const ProviderElement& element) {
        return static_cast<const TypedElement<typename P::Value>&>(element).current();
    }
    template <class P> typename P::Value dependencyValue(ProviderElement& dependent, const P& provider);
    template <class F> decltype(auto) batched(F&& work);

    // The type-erased engine (provider_container.cpp).
    const ElementFactory* overrideFor(const ProviderIdentity& identity) const;
    void ensureFresh(ProviderElement& element);
    void readFresh(ProviderElement& element);
    static void rethrowError(const ProviderElement& element);
    void recompute(ProviderElement& element);
    void markChanged(ProviderElement& element);
    void markStale(ProviderElement& element, Freshness level);
    void notifyListeners(ProviderElement& element);
    void addDependency(ProviderElement& dependent, ProviderElement& dependency);
    Subscription addListener(ProviderElement& element, std::function<void()> notify);
    void removeListener(ProviderListener& listener);
    void publishChange(ProviderElement& element);
    void invalidateElement(ProviderElement& element);
    void invalidateAll(const ProviderIdentity& identity);
    void releaseState(ProviderElement& element);
    void dispose(ProviderElement& element);
    void checkDisposal(ProviderElement& element);
    void checkDisposalOnNextTurn(ProviderElement& element);
    static bool isUnused(const ProviderElement& element);
    [[noreturn]] void throwCycle(const ProviderElement& element) const;
    void leaveBatch();
    void leaveFailedBatch() noexcept;
    void settle();
    void flush();
    void processDisposalChecks();

    std::unordered_map<const ProviderIdentity*, ElementFactory> overrides_;
    std::unordered_map<const ProviderIdentity*, std::unique_ptr<ElementTable>> tables_;
    std::vector<ProviderElement*> buildStack_;
    std::deque<ProviderElement*> flushQueue_;
    std::deque<ProviderElement*> disposalChecks_;
    std::vector<ProviderElement*> nextTurnChecks_;
    std::unique_ptr<QObject> eventContext_;
    std::uint64_t epoch_ = 0;
    int depth_ = 0;
    bool settling_ = false;
    bool destroying_ = false;
};

// Every operation runs as a batch: disposals and the recomputation of dependents wait until the outermost
// operation ends, so nothing is destroyed while a listener or create function still works with it.
class ProviderContainer::BatchScope {
public:
    explicit BatchScope(ProviderContainer& container) : container_(container) { ++container_.depth_; }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;
    // The work failed: what it queued is still settled (a state that never built must not stay), but the
    // caller hears of the first failure.
    ~BatchScope() {
        if (!closed_) container_.leaveFailedBatch();
    }
    void close() {
        closed_ = true;
        container_.leaveBatch();
    }

private:
    ProviderContainer& container_;
    bool closed_ = false;
};

template <class F> decltype(auto) ProviderContainer::batched(F&& work) {
    BatchScope scope(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        work();
        scope.close();
    } else {
        decltype(auto) result = work();
        scope.close();
        return result;
    }
}

template <class P> ProviderElement& ProviderContainer::obtain(const P& provider) {
    using Key = typename P::Key;
    auto& table = tables_[&provider.identity()];
    if (!table) table = std::make_unique<FamilyTable<Key>>();
    auto& members = static_cast<FamilyTable<Key>&>(*table);
    const auto& key = provider.key();
    if (ProviderElement* existing = members.find(key)) return *existing;
    const ElementFactory* replacement = overrideFor(provider.identity());
    return members.insert(key, replacement ? (*replacement)(*this, &key) : provider.makeElement(*this));
}

template <class P> ProviderElement* ProviderContainer::find(const P& provider) const {
    const auto table = tables_.find(&provider.identity());
    if (table == tables_.end()) return nullptr;
    return static_cast<const FamilyTable<typename P::Key>&>(*table->second).find(provider.key());
}

template <class P> typename P::Value ProviderContainer::read(const P& provider) {
    return batched([&]() -> typename P::Value {
        ProviderElement& element = obtain(provider);
        readFresh(element);
        return valueOf<P>(element);
    });
}

template <class P, class F> Subscription ProviderContainer::watch(const P& provider, F&& onChange) {
    return batched([&] {
        ProviderElement& element = obtain(provider);
        ensureFresh(element);
        rethrowError(element);
        return addListener(element, [&element, onChange = std::decay_t<F>(std::forward<F>(onChange))]() mutable {
            onChange(valueOf<P>(element));
        });
    });
}

template <class P> void ProviderContainer::invalidate(const P& provider) {
    batched([&] {
        if (ProviderElement* element = find(provider)) invalidateElement(*element);
    });
}

template <class Kind, class K> void ProviderContainer::invalidate(const ProviderFamily<Kind, K>& family) {
    invalidateAll(family);
}

template <class P> typename P::Value ProviderContainer::refresh(const P& provider) {
    return batched([&]() -> typename P::Value {
        invalidate(provider);
        return read(provider);
    });
}

template <class P>
requires(P::ProviderKind::settable) void ProviderContainer::set(const P& provider, typename P::Value value) {
    update(provider, [&value](const typename P::Value&) { return std::move(value); });
}

template <class P, class F>
requires(P::ProviderKind::settable) void ProviderContainer::update(const P& provider, F&& change) {
    batched([&] {
        ProviderElement& element = obtain(provider);
        readFresh(element);
        auto& state = static_cast<StateElement<typename P::Value>&>(element);
        state.set(std::invoke(change, state.current()));
    });
}

template <class P> typename P::ProviderKind::NotifierType& ProviderContainer::notifier(const P& provider) {
    return batched([&]() -> typename P::ProviderKind::NotifierType& {
        ProviderElement& element = obtain(provider);
        readFresh(element);
        return static_cast<NotifierElement<typename P::ProviderKind::NotifierType>&>(element).notifier();
    });
}

template <class P> typename P::Value ProviderContainer::dependencyValue(ProviderElement& dependent, const P& provider) {
    return batched([&]() -> typename P::Value {
        ProviderElement& element = obtain(provider);
        ensureFresh(element);
        addDependency(dependent, element);
        rethrowError(element);
        return valueOf<P>(element);
    });
}

template <class P> typename P::Value Ref::watch(const P& provider) {
    if (!element_.isBuilding()) throw std::logic_error("Ref::watch() outside a build: use read() in operations");
    return container().dependencyValue(element_, provider);
}

template <class P> typename P::Value Ref::read(const P& provider) {
    return container().read(provider);
}

template <class P, class F> void Ref::listen(const P& provider, F&& onChange) {
    if (!element_.isBuilding()) throw std::logic_error("Ref::listen() outside a build: use a container watch");
    element_.ownedListens_.push_back(container().watch(provider, std::forward<F>(onChange)));
}

} // namespace morvik
