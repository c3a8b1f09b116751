#pragma once

#include "app/core/errors/failure.h"
#include "morvik/platform/platform_result.h"
#include "morvik/platform/result.h"

#include <type_traits>

namespace morvik {

// Exactly one of a Failure or a value (`if (!result) return result.failure();`).
template <class T> using FailureOr = Result<T, Failure>;

// Which text of a platform error a failure keeps: the whole "<code>: <detail>" of a service's answer,
// or the detail alone where a local step states its cause as a sentence of its own (the atomic
// writer's "Could not write <path>").
enum class ErrorText { message, detail };

// The application's failure for an error a platform service reported: a ServerFailure (or the kind
// given) whose message is the error's "<code>: <detail>" (or its detail).
inline Failure failureOf(const PlatformError& error, Failure::Kind kind = Failure::Kind::server,
                         ErrorText text = ErrorText::message) {
    return {kind, text == ErrorText::detail ? error.detail() : error.message()};
}

// A platform step's result as the application's: its value, or its error through failureOf.
template <class T>
FailureOr<T> asFailureOr(const PlatformResult<T>& result, Failure::Kind kind = Failure::Kind::server,
                         ErrorText text = ErrorText::message) {
    if (!result) return failureOf(result.error(), kind, text);
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return result.value();
}

} // namespace morvik
