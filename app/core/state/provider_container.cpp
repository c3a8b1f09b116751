/*
 * Keeps a graph of provider states current by marking changes at once and rebuilding late. A
 * change takes the next epoch, marks direct dependents dirty and the ones further down check, and
 * queues them. When the outermost batch ends, settle rebuilds the queued states that have
 * listeners, then disposes of those no longer used; other stale states wait for a read. Epochs
 * tell a check state whether something it depends on really changed, so an equal rebuilt value
 * stops the spread. Queues and graph links hold plain pointers, so an element must leave them
 * before it is destroyed.
 */
#include "app/core/state/provider_container.h"

#include "app/core/logging/app_log.h"

#include <QtCore/QObject>

#include <algorithm>
#include <stdexcept>

namespace morvik {

// A listener on one element. `element` is cleared when the listener is removed or the element goes, so a
// notification already under way skips it and a late cancel does nothing.
struct ProviderListener {
    ProviderElement* element = nullptr;
    std::function<void()> notify;
    // The change it last heard of; it starts at the value present when it subscribed.
    std::uint64_t heardEpoch = 0;
};

namespace {

std::string displayName(const std::string& name) {
    return name.empty() ? std::string("an unnamed provider") : name;
}

void eraseFrom(std::deque<ProviderElement*>& queue, ProviderElement* element) {
    queue.erase(std::remove(queue.begin(), queue.end(), element), queue.end());
}

template <class Container> bool contains(const Container& items, const ProviderElement* element) {
    return std::find(items.begin(), items.end(), element) != items.end();
}

} // namespace

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> overrides)
    : eventContext_(std::make_unique<QObject>()) {
    for (auto& replacement : overrides) {
        if (!overrides_.emplace(replacement.target, std::move(replacement.factory)).second)
            throw std::invalid_argument("A provider is overridden twice: " + displayName(replacement.target->name()));
    }
}

ProviderContainer::~ProviderContainer() {
    // Stops checkDisposal and settling, so this loop alone decides the order. With C depending on
    // B and B on A, the rounds free C, then B, then A.
    destroying_ = true;
    // Dependents go before what they depend on; the graph has no cycles, so every round frees some.
    while (!tables_.empty()) {
        std::vector<ProviderElement*> leaves;
        for (const auto& [identity, table] : tables_)
            for (ProviderElement* element : table->elements())
                if (element->dependents_.empty()) leaves.push_back(element);
        for (ProviderElement* element : leaves)
            dispose(*element);
    }
}

const ElementFactory* ProviderContainer::overrideFor(const ProviderIdentity& identity) const {
    const auto found = overrides_.find(&identity);
    return found == overrides_.end() ? nullptr : &found->second;
}

void ProviderContainer::ensureFresh(ProviderElement& element) {
    if (element.building_) throwCycle(element);
    if (element.freshness_ == Freshness::check) {
        // A copy, because bringing a dependency up to date can run listeners, and one that reads
        // this element may rebuild it and replace the list.
        const auto dependencies = element.dependencies_;
        for (ProviderElement* dependency : dependencies) {
            ensureFresh(*dependency);
            // A dependency changed at epoch 8 makes an element computed at 7 dirty; one computed
            // at 8 has already seen it.
            if (dependency->changedEpoch_ > element.computedEpoch_) element.freshness_ = Freshness::dirty;
            if (element.freshness_ == Freshness::dirty) break;
        }
        if (element.freshness_ == Freshness::check) {
            element.freshness_ = Freshness::fresh;
            element.computedEpoch_ = epoch_;
        }
    }
    if (element.freshness_ == Freshness::dirty) recompute(element);
}

void ProviderContainer::readFresh(ProviderElement& element) {
    ensureFresh(element);
    // A plain read adds no user. Checking on the next turn gives the caller time to watch the
    // element, and isUnused is asked again before disposal.
    if (element.lifetime_ == ProviderLifetime::autoDispose && isUnused(element)) checkDisposalOnNextTurn(element);
    rethrowError(element);
}

void ProviderContainer::rethrowError(const ProviderElement& element) {
    if (element.error_) std::rethrow_exception(element.error_);
}

void ProviderContainer::recompute(ProviderElement& element) {
    // Watchers expect news only of a state they have seen: a value, or an error that replaced one.
    const bool hadState = element.hasBuilt_;
    const bool hadError = static_cast<bool>(element.error_);
    // The build registers its dependencies anew, so the old links go first. Dependencies left
    // without a user are only queued here, and one watched again survives the later check.
    releaseState(element);
    // Set before the build: markStale passes over an element that is already dirty, so a
    // dependency changing meanwhile could otherwise not mark this one.
    element.freshness_ = Freshness::fresh;
    element.building_ = true;
    buildStack_.push_back(&element);
    bool changed = true;
    try {
        changed = element.build(element.ref_);
        element.error_ = nullptr;
        element.hasBuilt_ = true;
    } catch (...) {
        element.error_ = std::current_exception();
    }
    element.building_ = false;
    buildStack_.pop_back();
    element.computedEpoch_ = epoch_;
    if (element.error_ && !hadState) {
        // Never built: the next read tries again, and an unwatched state does not stay.
        element.freshness_ = Freshness::dirty;
        checkDisposal(element);
        return;
    }
    // Recovery from an error counts as a change even when the value equals the one before it,
    // since dependents may have seen the error.
    if (hadState && (changed || hadError)) markChanged(element);
}

void ProviderContainer::markChanged(ProviderElement& element) {
    element.changedEpoch_ = ++epoch_;
    const auto dependents = element.dependents_;
    // Dependents are marked before listeners run, so a listener that reads one gets a rebuilt
    // value and not the old one.
    for (ProviderElement* dependent : dependents)
        markStale(*dependent, Freshness::dirty);
    if (!element.error_) notifyListeners(element);
}

void ProviderContainer::markStale(ProviderElement& element, Freshness level) {
    // Relies on the order fresh, check, dirty: a level can rise here but not fall.
    if (element.freshness_ >= level) return;
    const bool wasFresh = element.freshness_ == Freshness::fresh;
    element.freshness_ = level;
    // A stale element's dependents are already stale (they were marked with it).
    if (!wasFresh) return;
    flushQueue_.push_back(&element);
    for (ProviderElement* dependent : element.dependents_)
        markStale(*dependent, Freshness::check);
}

void ProviderContainer::notifyListeners(ProviderElement& element) {
    // A copy: listeners may subscribe and unsubscribe while they are told.
    const auto listeners = element.listeners_;
    for (const auto& listener : listeners) {
        // If a listener publishes again, moving the element from epoch 8 to 9, the inner round
        // tells the others of 9 and this round then passes over them.
        if (listener->element != &element || listener->heardEpoch >= element.changedEpoch_) continue;
        listener->heardEpoch = element.changedEpoch_;
        listener->notify();
    }
}

void ProviderContainer::addDependency(ProviderElement& dependent, ProviderElement& dependency) {
    if (contains(dependent.dependencies_, &dependency)) return;
    dependent.dependencies_.push_back(&dependency);
    dependency.dependents_.push_back(&dependent);
}

Subscription ProviderContainer::addListener(ProviderElement& element, std::function<void()> notify) {
    auto listener =
        std::make_shared<ProviderListener>(ProviderListener{&element, std::move(notify), element.changedEpoch_});
    element.listeners_.push_back(listener);
    return Subscription([weak = std::weak_ptr<ProviderListener>(listener)] {
        const auto held = weak.lock();
        if (held && held->element) held->element->container_.removeListener(*held);
    });
}

void ProviderContainer::removeListener(ProviderListener& listener) {
    ProviderElement& element = *listener.element;
    listener.element = nullptr;
    batched([&] {
        std::erase_if(element.listeners_, [&](const auto& held) { return held.get() == &listener; });
        checkDisposal(element);
    });
}

void ProviderContainer::publishChange(ProviderElement& element) {
    batched([&] { markChanged(element); });
}

void ProviderContainer::invalidateElement(ProviderElement& element) {
    if (element.building_) throw std::logic_error("A provider cannot be invalidated while it is being built");
    // With no dependents to mark and no listener to rebuild for, the state is dropped even if it
    // is keepAlive. If it gains a user first, it is kept and rebuilt as dirty.
    if (isUnused(element)) {
        element.freshness_ = Freshness::dirty;
        element.dropRequested_ = true;
        checkDisposal(element);
    } else {
        markStale(element, Freshness::dirty);
    }
}

void ProviderContainer::invalidateAll(const ProviderIdentity& identity) {
    batched([&] {
        const auto table = tables_.find(&identity);
        if (table == tables_.end()) return;
        for (ProviderElement* element : table->second->elements())
            invalidateElement(*element);
    });
}

void ProviderContainer::releaseState(ProviderElement& element) {
    // Taken out first, so a callback that registers another does not disturb the loop. The last
    // registered runs first, as what was set up later may use what came before.
    auto disposers = std::exchange(element.disposers_, {});
    for (auto callback = disposers.rbegin(); callback != disposers.rend(); ++callback) {
        try {
            (*callback)();
        } catch (...) {
            // Logged rather than raised: the rest of the state still has to go.
            AppLog::error(QStringLiteral("A provider's dispose callback failed"),
                          Json{{"provider", displayName(element.name_)}}, failureOfCurrentException().message,
                          QStringLiteral("state"));
        }
    }
    element.ownedListens_.clear();
    for (ProviderElement* dependency : std::exchange(element.dependencies_, {})) {
        std::erase(dependency->dependents_, &element);
        checkDisposal(*dependency);
    }
}

void ProviderContainer::dispose(ProviderElement& element) {
    // No dependents may remain at this point, as they would keep a pointer to this element. It
    // leaves the queues before the table erases it, and table is read beforehand for the same
    // reason.
    eraseFrom(flushQueue_, &element);
    eraseFrom(disposalChecks_, &element);
    std::erase(nextTurnChecks_, &element);
    releaseState(element);
    ElementTable* table = element.table_;
    table->erase(element);
    if (table->empty()) std::erase_if(tables_, [table](const auto& entry) { return entry.second.get() == table; });
}

void ProviderContainer::checkDisposal(ProviderElement& element) {
    if (!destroying_ && !contains(disposalChecks_, &element)) disposalChecks_.push_back(&element);
}

void ProviderContainer::checkDisposalOnNextTurn(ProviderElement& element) {
    if (contains(nextTurnChecks_, &element)) return;
    // A non-empty list means a call is already posted, so one event serves the checks that gather
    // until it runs.
    const bool posted = !nextTurnChecks_.empty();
    nextTurnChecks_.push_back(&element);
    if (posted) return;
    QMetaObject::invokeMethod(
        eventContext_.get(),
        [this] {
            batched([this] {
                for (ProviderElement* element : std::exchange(nextTurnChecks_, {}))
                    checkDisposal(*element);
            });
        },
        Qt::QueuedConnection);
}

bool ProviderContainer::isUnused(const ProviderElement& element) {
    // An element being built counts as used, so a check cannot destroy it under its own build.
    return element.listeners_.empty() && element.dependents_.empty() && !element.building_;
}

void ProviderContainer::throwCycle(const ProviderElement& element) const {
    // With A, B and C on the stack and B asked for again, the path reads "B -> C -> B".
    std::string path;
    for (auto building = std::find(buildStack_.begin(), buildStack_.end(), &element); building != buildStack_.end();
         ++building)
        path += displayName((*building)->name_) + " -> ";
    throw ProviderCycleError("Provider depends on itself: " + path + displayName(element.name_));
}

void ProviderContainer::leaveBatch() {
    if (--depth_ == 0 && !destroying_) settle();
}

void ProviderContainer::leaveFailedBatch() noexcept {
    if (--depth_ != 0 || destroying_) return;
    // The first failure is still on its way to the caller, so one from settle is logged; letting
    // it out of a noexcept function would end the program.
    try {
        settle();
    } catch (...) {
        AppLog::error(QStringLiteral("A provider listener failed after another failure"), Json::object(),
                      failureOfCurrentException().message, QStringLiteral("state"));
    }
}

void ProviderContainer::settle() {
    // A listener run by settle can end a batch of its own; that call returns here, and the loop
    // already running takes up what it queued.
    if (settling_) return;
    settling_ = true;
    // The flag is cleared even when a listener throws, or no later batch would settle.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{settling_};
    while (!flushQueue_.empty() || !disposalChecks_.empty()) {
        flush();
        processDisposalChecks();
    }
}

void ProviderContainer::flush() {
    // Only what is listened to is computed now; the rest is computed when it is next read.
    while (!flushQueue_.empty()) {
        ProviderElement* element = flushQueue_.front();
        flushQueue_.pop_front();
        if (element->freshness_ != Freshness::fresh && !element->listeners_.empty()) ensureFresh(*element);
    }
}

void ProviderContainer::processDisposalChecks() {
    // Pending rebuilds come first, as one may watch an element that is waiting to be disposed of.
    while (!disposalChecks_.empty() && flushQueue_.empty()) {
        ProviderElement* element = disposalChecks_.front();
        disposalChecks_.pop_front();
        const bool disposable =
            element->lifetime_ == ProviderLifetime::autoDispose || element->dropRequested_ || !element->hasBuilt_;
        if (isUnused(*element) && disposable)
            dispose(*element);
        else
            element->dropRequested_ = false;
    }
}

ProviderElement::ProviderElement(ProviderContainer& container, ProviderLifetime lifetime, std::string name)
    : container_(container), lifetime_(lifetime), name_(std::move(name)) {}

ProviderElement::~ProviderElement() {
    for (const auto& listener : listeners_)
        listener->element = nullptr;
}

void ProviderElement::publishChange() {
    container_.publishChange(*this);
}

void Ref::onDispose(std::function<void()> callback) {
    element_.disposers_.push_back(std::move(callback));
}

void Ref::invalidateSelf() {
    container().batched([this] { container().invalidateElement(element_); });
}

ProviderContainer& Ref::container() const {
    return element_.container_;
}

Failure failureOfCurrentException() {
    try {
        // Call this inside a catch block: with no exception in hand, a bare throw terminates the
        // program.
        throw;
    } catch (const std::exception& error) {
        return UnknownFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        return UnknownFailure(QStringLiteral("Unknown error"));
    }
}

} // namespace morvik
