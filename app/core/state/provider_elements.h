#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/async_value.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider_element.h"

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Internal to the provider container: the per-kind states and how each kind is created. Features include
// app/core/state/provider_container.h.

namespace morvik {

// An element that keeps its value itself.
template <class V> class StoredElement : public TypedElement<V> {
public:
    using TypedElement<V>::TypedElement;
    const V& current() const override { return *value_; }

protected:
    // Keeps `next`; returns whether it differs from the value held before.
    bool assign(V next) {
        const bool changed = !value_ || !sameValue(*value_, next);
        value_ = std::move(next);
        return changed;
    }

    std::optional<V> value_;
};

// Provider<T>: the value its create function computes.
template <class T> class ComputedElement : public StoredElement<T> {
public:
    using Create = std::function<T(Ref&)>;

    ComputedElement(ProviderContainer& container, ProviderLifetime lifetime, std::string name, Create create)
        : StoredElement<T>(container, lifetime, std::move(name)), create_(std::move(create)) {}

protected:
    bool build(Ref& ref) override { return this->assign(create_(ref)); }

private:
    Create create_;
};

// StateProvider<T>: a value that starts as its create function says and is then set from outside.
template <class T> class StateElement : public ComputedElement<T> {
public:
    using ComputedElement<T>::ComputedElement;

    void set(T next) {
        if (this->isBuilding()) throw std::logic_error("A state provider cannot be set while it is being built");
        if (this->assign(std::move(next))) this->publishChange();
    }
};

// A FutureProvider's create function: a synchronous FailureOr<T> (repositories answer at once), or a QFuture
// of one for sources that answer later on the event loop.
template <class T> class FutureCreate {
public:
    using Sync = std::function<FailureOr<T>(Ref&)>;
    using Async = std::function<QFuture<FailureOr<T>>(Ref&)>;

    template <class F>
    requires std::invocable<F&, Ref&> FutureCreate(F create) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, Ref&>, QFuture<FailureOr<T>>>)
            async_ = std::move(create);
        else
            sync_ = std::move(create);
    }

    bool isAsync() const { return static_cast<bool>(async_); }
    FailureOr<T> runSync(Ref& ref) const { return sync_(ref); }
    QFuture<FailureOr<T>> runAsync(Ref& ref) const { return async_(ref); }

private:
    Sync sync_;
    Async async_;
};

// FutureProvider<T>: the loaded value as an AsyncValue. An exception of the create function becomes its error.
template <class T> class FutureElement : public StoredElement<AsyncValue<T>> {
public:
    FutureElement(ProviderContainer& container, ProviderLifetime lifetime, std::string name, FutureCreate<T> create)
        : StoredElement<AsyncValue<T>>(container, lifetime, std::move(name)), create_(std::move(create)) {}
    // A computation still on its way has no reader left: it is told so, and stops where it looks.
    ~FutureElement() override { dropPending(); }

protected:
    bool build(Ref& ref) override {
        dropPending(); // a computation still on its way answers for inputs that are gone
        const AsyncValue<T> previous = this->value_ ? *this->value_ : AsyncValue<T>::loading();
        try {
            if (!create_.isAsync()) return this->assign(previous.withResult(create_.runSync(ref)));
            QFuture<FailureOr<T>> future = create_.runAsync(ref);
            await(std::move(future));
            return this->assign(previous.asLoading());
        } catch (const ProviderCycleError&) {
            throw;
        } catch (...) {
            return this->assign(previous.withResult(failureOfCurrentException()));
        }
    }

private:
    void dropPending() {
        if (!pending_) return;
        pending_->disconnect();
        pending_->future().cancel();
        pending_.reset();
    }

    void await(QFuture<FailureOr<T>> future) {
        pending_ = std::make_unique<QFutureWatcher<FailureOr<T>>>();
        QObject::connect(pending_.get(), &QFutureWatcherBase::finished, pending_.get(), [this] { answer(); });
        pending_->setFuture(std::move(future));
    }

    void answer() {
        // Deleted later: the watcher is still emitting, and the watchers told below may compute this again.
        QFutureWatcher<FailureOr<T>>* finished = pending_.release();
        finished->deleteLater();
        if (this->assign(this->value_->withResult(resultOf(finished->future())))) this->publishChange();
    }

    static FailureOr<T> resultOf(const QFuture<FailureOr<T>>& future) {
        try {
            if (future.resultCount() == 0) return UnknownFailure(QStringLiteral("The operation was cancelled"));
            return future.result();
        } catch (...) {
            return failureOfCurrentException();
        }
    }

    FutureCreate<T> create_;
    std::unique_ptr<QFutureWatcher<FailureOr<T>>> pending_;
};

template <class T> class StreamElement;

// Where a stream source delivers its events. A sink of an earlier state (before a recomputation or after
// disposal) delivers nothing.
template <class T> class StreamSink {
public:
    void add(const FailureOr<T>& event) const {
        if (auto receiver = receiver_.lock()) (*receiver)(event);
    }

private:
    friend class StreamElement<T>;
    using Receiver = std::function<void(const FailureOr<T>&)>;

    explicit StreamSink(std::weak_ptr<Receiver> receiver) : receiver_(std::move(receiver)) {}

    std::weak_ptr<Receiver> receiver_;
};

// A StreamProvider's create function: it starts a source that delivers to the sink, and returns nothing or
// the source's handle (a subscription of any kind), which is destroyed when the state goes.
template <class T> class StreamCreate {
public:
    template <class F>
    requires std::invocable<F&, Ref&, StreamSink<T>> StreamCreate(F create)
        : start_([create = std::move(create)](Ref& ref, StreamSink<T> sink) mutable -> std::shared_ptr<void> {
              using Handle = std::invoke_result_t<F&, Ref&, StreamSink<T>>;
              if constexpr (std::is_void_v<Handle>) {
                  create(ref, std::move(sink));
                  return nullptr;
              } else {
                  return std::make_shared<Handle>(create(ref, std::move(sink)));
              }
          }) {}

    std::shared_ptr<void> operator()(Ref& ref, StreamSink<T> sink) const { return start_(ref, std::move(sink)); }

private:
    std::function<std::shared_ptr<void>(Ref&, StreamSink<T>)> start_;
};

// StreamProvider<T>: the latest event of a stream as an AsyncValue, loading until the first one.
template <class T> class StreamElement : public StoredElement<AsyncValue<T>> {
public:
    StreamElement(ProviderContainer& container, ProviderLifetime lifetime, std::string name, StreamCreate<T> create)
        : StoredElement<AsyncValue<T>>(container, lifetime, std::move(name)), create_(std::move(create)) {}
    ~StreamElement() override { stop(); }

protected:
    bool build(Ref& ref) override {
        stop();
        const std::optional<AsyncValue<T>> before = this->value_;
        this->value_ = before ? before->asLoading() : AsyncValue<T>::loading();
        receiver_ =
            std::make_shared<typename StreamSink<T>::Receiver>([this](const FailureOr<T>& event) { receive(event); });
        try {
            source_ = create_(ref, StreamSink<T>(receiver_));
        } catch (const ProviderCycleError&) {
            throw;
        } catch (...) {
            this->value_ = this->value_->withResult(failureOfCurrentException());
        }
        return !before || !sameValue(*before, *this->value_);
    }

private:
    void receive(const FailureOr<T>& event) {
        AsyncValue<T> next = this->value_->withResult(event);
        if (this->isBuilding())
            this->value_ = std::move(next); // a first event inside create is part of the build's result
        else if (this->assign(std::move(next)))
            this->publishChange();
    }

    // The receiver goes first, so a source that delivers while it is torn down reaches nobody.
    void stop() {
        receiver_.reset();
        source_.reset();
    }

    StreamCreate<T> create_;
    std::shared_ptr<typename StreamSink<T>::Receiver> receiver_;
    std::shared_ptr<void> source_;
};

// NotifierProvider<N>: the notifier made once per state, and its state as the value.
template <class N> class NotifierElement : public TypedElement<typename N::State> {
public:
    using State = typename N::State;
    using Create = std::function<std::unique_ptr<N>()>;
    static_assert(std::is_base_of_v<Notifier<State>, N>, "a notifier provider's type derives from Notifier<State>");

    NotifierElement(ProviderContainer& container, ProviderLifetime lifetime, std::string name, Create create)
        : TypedElement<State>(container, lifetime, std::move(name)), create_(std::move(create)) {}

    const State& current() const override { return notifier_->state(); }
    N& notifier() { return *notifier_; }

protected:
    bool build(Ref& ref) override {
        if (!notifier_) {
            notifier_ = create_();
            base().element_ = this;
        }
        return base().replaceState(base().build(ref));
    }

private:
    Notifier<State>& base() { return *notifier_; }

    Create create_;
    std::unique_ptr<N> notifier_;
};

// The kinds of provider: the value a reader gets, the create function, the element that holds the state,
// and how a family member's create function is made from the family's and the key.
template <class T> struct ComputedKind {
    using Value = T;
    using Create = std::function<T(Ref&)>;
    using FixedElement = ComputedElement<T>;
    static constexpr bool settable = false;

    static std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container, ProviderLifetime lifetime,
                                                        std::string name, Create create) {
        return std::make_unique<ComputedElement<T>>(container, lifetime, std::move(name), std::move(create));
    }
    template <class F, class K> static Create bind(F create, K key) {
        return [create = std::move(create), key = std::move(key)](Ref& ref) -> T { return create(ref, key); };
    }
};

template <class T> struct StateKind : ComputedKind<T> {
    using FixedElement = StateElement<T>;
    static constexpr bool settable = true;

    static std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container, ProviderLifetime lifetime,
                                                        std::string name, typename ComputedKind<T>::Create create) {
        return std::make_unique<StateElement<T>>(container, lifetime, std::move(name), std::move(create));
    }
};

template <class T> struct FutureKind {
    using Value = AsyncValue<T>;
    using Create = FutureCreate<T>;
    using FixedElement = ComputedElement<Value>;
    static constexpr bool settable = false;

    static std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container, ProviderLifetime lifetime,
                                                        std::string name, Create create) {
        return std::make_unique<FutureElement<T>>(container, lifetime, std::move(name), std::move(create));
    }
    template <class F, class K> static Create bind(F create, K key) {
        return Create([create = std::move(create), key = std::move(key)](Ref& ref) { return create(ref, key); });
    }
};

template <class T> struct StreamKind {
    using Value = AsyncValue<T>;
    using Create = StreamCreate<T>;
    using FixedElement = ComputedElement<Value>;
    static constexpr bool settable = false;

    static std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container, ProviderLifetime lifetime,
                                                        std::string name, Create create) {
        return std::make_unique<StreamElement<T>>(container, lifetime, std::move(name), std::move(create));
    }
    template <class F, class K> static Create bind(F create, K key) {
        return Create([create = std::move(create), key = std::move(key)](Ref& ref, StreamSink<T> sink) {
            return create(ref, key, std::move(sink));
        });
    }
};

template <class N> struct NotifierKind {
    using Value = typename N::State;
    using Create = std::function<std::unique_ptr<N>()>;
    using NotifierType = N;
    static constexpr bool settable = false;

    static Create defaultCreate() {
        return [] { return std::make_unique<N>(); };
    }
    static std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container, ProviderLifetime lifetime,
                                                        std::string name, Create create) {
        return std::make_unique<NotifierElement<N>>(container, lifetime, std::move(name), std::move(create));
    }
    template <class F, class K> static Create bind(F create, K key) {
        return [create = std::move(create), key = std::move(key)]() -> std::unique_ptr<N> { return create(key); };
    }
};

} // namespace morvik
