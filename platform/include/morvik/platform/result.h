#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace morvik {

// Exactly one of an error or a value. Built from either; read by folding, or by testing and
// dereferencing (`if (!result) return result.error();`). The application names it `FailureOr<T>`
// (errors are `Failure`s), the platform `PlatformResult<T>` (errors are `PlatformError`s); `failure()`
// reads the error under the application's name for it.
template <class T, class E> class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, E>, "a result whose value is its own error is ambiguous");

public:
    Result(E error) : state_(std::in_place_index<0>, std::move(error)) {}
    template <class U = T,
              class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, E> &&
                                       !std::is_same_v<std::decay_t<U>, Result>>>
    Result(U&& value) : state_(std::in_place_index<1>, std::forward<U>(value)) {}

    bool hasValue() const { return state_.index() == 1; }
    bool isFailure() const { return state_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const E& error() const { return std::get<0>(state_); }
    const E& failure() const { return error(); }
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

    template <class OnFailure, class OnValue> auto fold(OnFailure&& onFailure, OnValue&& onValue) const {
        return hasValue() ? onValue(value()) : onFailure(error());
    }

    bool operator==(const Result&) const = default;

private:
    std::variant<E, T> state_;
};

// The result of an operation that has nothing to return.
template <class E> class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool hasValue() const { return !error_; }
    bool isFailure() const { return error_.has_value(); }
    explicit operator bool() const { return hasValue(); }
    const E& error() const { return *error_; }
    const E& failure() const { return error(); }

    template <class OnFailure, class OnValue> auto fold(OnFailure&& onFailure, OnValue&& onValue) const {
        return hasValue() ? onValue() : onFailure(*error_);
    }

    bool operator==(const Result&) const = default;

private:
    std::optional<E> error_;
};

} // namespace morvik
