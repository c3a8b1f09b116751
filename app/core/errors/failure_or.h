#pragma once

#include "app/core/errors/failure.h"
#include "morvik/platform/platform_result.h"
#include "morvik/platform/result.h"

namespace morvik {

// Exactly one of a Failure or a value (`if (!result) return result.failure();`).
template <class T> using FailureOr = Result<T, Failure>;

// The application's failure for an error a platform service reported: a ServerFailure (or the kind
// given) whose message is the error's "<code>: <detail>".
inline Failure failureOf(const PlatformError& error, Failure::Kind kind = Failure::Kind::server) {
    return {kind, error.message()};
}

} // namespace morvik
