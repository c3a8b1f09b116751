#pragma once

#include "app/core/errors/failure_or.h"

#include "morvik/platform/platform_result.h"

namespace morvik {

// A local platform step's result (the atomic writer's) as the application's: its error becomes a
// ServerFailure that holds the cause as written ("Could not write <path>").
inline FailureOr<void> asFailureOr(const PlatformResult<void>& result) {
    if (!result) return ServerFailure(result.error().detail());
    return {};
}

} // namespace morvik
