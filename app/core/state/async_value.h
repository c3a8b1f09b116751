#pragma once

#include "app/core/errors/failure_or.h"

#include <concepts>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace morvik {

// The state of a value that is loaded: loading, data or error. A reload keeps the data it had (it is then
// loading and has a value), and a failed reload keeps it too (it then has an error and a value), so a screen
// can keep showing the last list while it asks again.
template <class T> class AsyncValue {
public:
    static AsyncValue loading() { return AsyncValue(std::nullopt, std::nullopt, true); }
    static AsyncValue data(T value) { return AsyncValue(std::move(value), std::nullopt, false); }
    static AsyncValue error(Failure failure) { return AsyncValue(std::nullopt, std::move(failure), false); }
    static AsyncValue fromResult(FailureOr<T> result) { return loading().withResult(std::move(result)); }

    // The same value while it is asked for again: the data stays, an earlier error goes.
    AsyncValue asLoading() const { return AsyncValue(value_, std::nullopt, true); }
    // The answer to a load: data replaces everything; a failure keeps the previous data beside it.
    AsyncValue withResult(FailureOr<T> result) const {
        if (result) return data(std::move(result).value());
        return AsyncValue(value_, result.failure(), false);
    }

    bool isLoading() const { return loading_; }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return failure_.has_value(); }

    const T& value() const {
        if (!value_) throw std::logic_error("AsyncValue has no data");
        return *value_;
    }
    const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    const Failure& failure() const {
        if (!failure_) throw std::logic_error("AsyncValue has no error");
        return *failure_;
    }

    // Loading first (also while reloading), then an error, then the data.
    template <class OnLoading, class OnError, class OnData>
    auto when(OnLoading&& onLoading, OnError&& onError, OnData&& onData) const {
        if (loading_) return onLoading();
        if (failure_) return onError(*failure_);
        return onData(*value_);
    }

    // The data mapped through `transform`; loading and error pass through unchanged.
    template <class F> auto whenData(F&& transform) const {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        std::optional<U> mapped;
        if (value_) mapped.emplace(transform(*value_));
        return AsyncValue<U>(std::move(mapped), failure_, loading_);
    }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b) requires std::equality_comparable<T> {
        return a.loading_ == b.loading_ && a.value_ == b.value_ && a.failure_ == b.failure_;
    }

private:
    template <class> friend class AsyncValue;

    AsyncValue(std::optional<T> value, std::optional<Failure> failure, bool loading)
        : value_(std::move(value)), failure_(std::move(failure)), loading_(loading) {}

    std::optional<T> value_;
    std::optional<Failure> failure_;
    bool loading_ = true;
};

} // namespace morvik
