#pragma once

#include "app/core/state/provider_elements.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace morvik {

// Makes a provider's element in a container; `key` points at the family member's key (a std::monostate for
// a provider outside a family).
using ElementFactory = std::function<std::unique_ptr<ProviderElement>(ProviderContainer&, const void* key)>;

// What a declared provider or family is: its identity (its address; declare it once, at namespace scope),
// its lifetime and its name for messages.
class ProviderIdentity {
public:
    ProviderIdentity(const ProviderIdentity&) = delete;
    ProviderIdentity& operator=(const ProviderIdentity&) = delete;

    ProviderLifetime lifetime() const { return lifetime_; }
    const std::string& name() const { return name_; }

protected:
    ProviderIdentity(ProviderLifetime lifetime, const char* name) : lifetime_(lifetime), name_(name ? name : "") {}
    ~ProviderIdentity() = default;

private:
    ProviderLifetime lifetime_;
    std::string name_;
};

// A replacement of a provider's or a whole family's create function in one container (tests, previews).
struct ProviderOverride {
    const ProviderIdentity* target = nullptr;
    ElementFactory factory;
};

template <class Kind, class K> class ProviderFamily;

// A provider declaration of one kind; see the aliases below.
template <class Kind> class BasicProvider : public ProviderIdentity {
public:
    using ProviderKind = Kind;
    using Value = typename Kind::Value;
    using Create = typename Kind::Create;
    using Key = std::monostate;

    template <class F>
    requires std::constructible_from<Create, F>
    explicit BasicProvider(F&& create, const char* name = nullptr)
        : BasicProvider(ProviderLifetime::keepAlive, Create(std::forward<F>(create)), name) {}
    // A notifier provider makes its notifier with the default constructor unless given a create function.
    explicit BasicProvider(const char* name = nullptr) requires requires {
        Kind::defaultCreate();
    } : BasicProvider(ProviderLifetime::keepAlive, Kind::defaultCreate(), name) {
    }

    template <class F>
    requires std::constructible_from<Create, F>
    static BasicProvider autoDispose(F&& create, const char* name = nullptr) {
        return BasicProvider(ProviderLifetime::autoDispose, Create(std::forward<F>(create)), name);
    }
    static BasicProvider autoDispose(const char* name = nullptr) requires requires { Kind::defaultCreate(); }
    { return BasicProvider(ProviderLifetime::autoDispose, Kind::defaultCreate(), name); }

    // One provider per key: the create function takes the key after the Ref (a notifier's takes the key only).
    template <class K, class F> static ProviderFamily<Kind, K> family(F&& create, const char* name = nullptr) {
        return ProviderFamily<Kind, K>(ProviderLifetime::keepAlive, std::forward<F>(create), name);
    }
    template <class K, class F>
    static ProviderFamily<Kind, K> autoDisposeFamily(F&& create, const char* name = nullptr) {
        return ProviderFamily<Kind, K>(ProviderLifetime::autoDispose, std::forward<F>(create), name);
    }

    template <class F>
    requires std::constructible_from<Create, F> ProviderOverride overrideWith(F&& create)
    const {
        return {this, [lifetime = lifetime(), name = name(),
                       create = Create(std::forward<F>(create))](ProviderContainer& container, const void*) {
                    return Kind::makeElement(container, lifetime, name, create);
                }};
    }
    // A fixed value (a future or stream provider's may be loading or an error).
    ProviderOverride overrideWithValue(Value value) const requires requires { typename Kind::FixedElement; }
    {
        return {this, [lifetime = lifetime(), name = name(), value = std::move(value)](ProviderContainer& container,
                                                                                       const void*) {
                    return std::make_unique<typename Kind::FixedElement>(container, lifetime, name,
                                                                         [value](Ref&) { return value; });
                }};
    }

    // What the container looks the state up by.
    const ProviderIdentity& identity() const { return *this; }
    Key key() const { return {}; }
    std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container) const {
        return Kind::makeElement(container, lifetime(), name(), create_);
    }

private:
    BasicProvider(ProviderLifetime lifetime, Create create, const char* name)
        : ProviderIdentity(lifetime, name), create_(std::move(create)) {}

    Create create_;
};

// One member of a family, named by its key: a light value made by `family(key)`; members with equal keys
// share one state.
template <class Kind, class K> class FamilyMember {
public:
    using ProviderKind = Kind;
    using Value = typename Kind::Value;
    using Key = K;

    FamilyMember(const ProviderFamily<Kind, K>& family, K key) : family_(&family), key_(std::move(key)) {}

    const ProviderIdentity& identity() const { return *family_; }
    const K& key() const { return key_; }
    std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container) const {
        return family_->makeElement(container, key_);
    }

private:
    const ProviderFamily<Kind, K>* family_;
    K key_;
};

// Providers of one kind keyed by value (K with == and std::hash, or with <).
template <class Kind, class K> class ProviderFamily : public ProviderIdentity {
public:
    using Binder = std::function<typename Kind::Create(const K&)>;

    FamilyMember<Kind, K> operator()(K key) const { return FamilyMember<Kind, K>(*this, std::move(key)); }

    // Replaces the create function of every member.
    template <class F> ProviderOverride overrideWith(F&& create) const {
        return {this, [lifetime = lifetime(), name = name(),
                       bind = binderOf(std::forward<F>(create))](ProviderContainer& container, const void* key) {
                    return Kind::makeElement(container, lifetime, name, bind(*static_cast<const K*>(key)));
                }};
    }

private:
    template <class, class> friend class FamilyMember;
    template <class> friend class BasicProvider;

    template <class F>
    ProviderFamily(ProviderLifetime lifetime, F&& create, const char* name)
        : ProviderIdentity(lifetime, name), bind_(binderOf(std::forward<F>(create))) {}

    template <class F> static Binder binderOf(F&& create) {
        return [create = std::decay_t<F>(std::forward<F>(create))](const K& key) { return Kind::bind(create, key); };
    }

    std::unique_ptr<ProviderElement> makeElement(ProviderContainer& container, const K& key) const {
        return Kind::makeElement(container, lifetime(), name(), bind_(key));
    }

    Binder bind_;
};

// A computed value, often a service or repository (a std::shared_ptr, compared by address).
template <class T> using Provider = BasicProvider<ComputedKind<T>>;
// A value set from outside with ProviderContainer::set and update; its create function gives the first one.
template <class T> using StateProvider = BasicProvider<StateKind<T>>;
// A loaded value as AsyncValue<T>; create returns FailureOr<T> now or a QFuture of one.
template <class T> using FutureProvider = BasicProvider<FutureKind<T>>;
// The latest event of a stream as AsyncValue<T>; create(ref, sink) starts the source.
template <class T> using StreamProvider = BasicProvider<StreamKind<T>>;
// A Notifier<State> subclass N and its state.
template <class N> using NotifierProvider = BasicProvider<NotifierKind<N>>;

// The type of a family made by `family` or `autoDisposeFamily`, for declaring one `extern` in a header.
template <class T, class K> using ProviderFamilyOf = ProviderFamily<ComputedKind<T>, K>;
template <class T, class K> using FutureProviderFamily = ProviderFamily<FutureKind<T>, K>;
template <class T, class K> using StreamProviderFamily = ProviderFamily<StreamKind<T>, K>;

} // namespace morvik
