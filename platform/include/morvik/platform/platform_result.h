#pragma once

#include <QtCore/QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace morvik {

// An error of a platform service: the service's code ("not-found", "permission-denied",
// "user-disabled" ...) and what went wrong. Its message always begins with the code, so callers that
// keep only the text can still tell the cause ("not-found: No document to update: students/x").
class PlatformError {
public:
    PlatformError(QString code, QString detail) : code_(std::move(code)), detail_(std::move(detail)) {}

    const QString& code() const { return code_; }
    const QString& detail() const { return detail_; }
    // "<code>: <detail>", or the code alone when there is no detail.
    QString message() const { return detail_.isEmpty() ? code_ : code_ + QStringLiteral(": ") + detail_; }

    bool operator==(const PlatformError&) const = default;

private:
    QString code_;
    QString detail_;
};

// The codes the document database reports (other services add their own).
namespace errorCodes {
inline const QString notFound = QStringLiteral("not-found");
inline const QString alreadyExists = QStringLiteral("already-exists");
inline const QString invalidArgument = QStringLiteral("invalid-argument");
inline const QString permissionDenied = QStringLiteral("permission-denied");
inline const QString unauthenticated = QStringLiteral("unauthenticated");
inline const QString unavailable = QStringLiteral("unavailable");
inline const QString aborted = QStringLiteral("aborted");
inline const QString deadlineExceeded = QStringLiteral("deadline-exceeded");
inline const QString cancelled = QStringLiteral("cancelled");
inline const QString failedPrecondition = QStringLiteral("failed-precondition");
inline const QString internal = QStringLiteral("internal");
} // namespace errorCodes

// Exactly one of a PlatformError or a value: `if (!result) return ServerFailure(result.error().message());`
template <class T> class [[nodiscard]] PlatformResult {
    static_assert(!std::is_same_v<T, PlatformError>, "a PlatformResult of a PlatformError is ambiguous");

public:
    PlatformResult(PlatformError error) : state_(std::in_place_index<0>, std::move(error)) {}
    template <class U = T, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::decay_t<U>, PlatformError> &&
                                                    !std::is_same_v<std::decay_t<U>, PlatformResult>>>
    PlatformResult(U&& value) : state_(std::in_place_index<1>, std::forward<U>(value)) {}

    bool hasValue() const { return state_.index() == 1; }
    explicit operator bool() const { return hasValue(); }

    const PlatformError& error() const { return std::get<0>(state_); }
    const T& value() const& { return std::get<1>(state_); }
    T& value() & { return std::get<1>(state_); }
    // By value, so that `for (auto& x : f().value())` over a temporary result never dangles.
    T value() && { return std::get<1>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

private:
    std::variant<PlatformError, T> state_;
};

// The result of an operation that has nothing to return.
template <> class [[nodiscard]] PlatformResult<void> {
public:
    PlatformResult() = default;
    PlatformResult(PlatformError error) : error_(std::move(error)) {}

    bool hasValue() const { return !error_; }
    explicit operator bool() const { return hasValue(); }
    const PlatformError& error() const { return *error_; }

private:
    std::optional<PlatformError> error_;
};

} // namespace morvik
