#pragma once

#include "app/core/errors/failure.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace morvik {

// Exactly one of a Failure or a value. Built from either; read by folding, or by testing and
// dereferencing (`if (!result) return result.failure();`).
template <class T>
class [[nodiscard]] FailureOr {
    static_assert(!std::is_same_v<T, Failure>, "a FailureOr of a Failure is ambiguous");

public:
    FailureOr(Failure failure) : state_(std::in_place_index<0>, std::move(failure)) {}
    template <class U = T, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::decay_t<U>, Failure> &&
                                                    !std::is_same_v<std::decay_t<U>, FailureOr>>>
    FailureOr(U&& value) : state_(std::in_place_index<1>, std::forward<U>(value)) {}

    bool hasValue() const { return state_.index() == 1; }
    bool isFailure() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const Failure& failure() const { return std::get<0>(state_); }
    const T& value() const& { return std::get<1>(state_); }
    T& value() & { return std::get<1>(state_); }
    // By value, so that `for (auto& x : f().value())` over a temporary result never dangles.
    T value() && { return std::get<1>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    T valueOr(T fallback) const { return hasValue() ? value() : std::move(fallback); }

    template <class OnFailure, class OnValue>
    auto fold(OnFailure&& onFailure, OnValue&& onValue) const {
        return hasValue() ? onValue(value()) : onFailure(failure());
    }

    bool operator==(const FailureOr&) const = default;

private:
    std::variant<Failure, T> state_;
};

// The result of an operation that has nothing to return.
template <>
class [[nodiscard]] FailureOr<void> {
public:
    FailureOr() = default;
    FailureOr(Failure failure) : failure_(std::move(failure)) {}

    bool hasValue() const { return !failure_; }
    bool isFailure() const { return failure_.has_value(); }
    explicit operator bool() const { return hasValue(); }
    const Failure& failure() const { return *failure_; }

    template <class OnFailure, class OnValue>
    auto fold(OnFailure&& onFailure, OnValue&& onValue) const {
        return hasValue() ? onValue() : onFailure(*failure_);
    }

    bool operator==(const FailureOr&) const = default;

private:
    std::optional<Failure> failure_;
};

} // namespace morvik
