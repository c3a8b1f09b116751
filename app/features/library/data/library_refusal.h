#pragma once

#include "app/core/errors/failure_or.h"

#include <optional>
#include <utility>

namespace morvik {

// A refusal by a document-database transaction's own check: it ends the attempt with nothing written,
// and the caller is told the check's failure rather than the store's error. Reset at the start of each
// attempt, since the store may run the transaction again.
class LibraryRefusal {
public:
    void reset() { failure_.reset(); }
    PlatformError refuse(Failure failure) {
        PlatformError error(QStringLiteral("failed-precondition"), failure.message);
        failure_ = std::move(failure);
        return error;
    }
    FailureOr<void> outcome(const PlatformResult<void>& committed) const {
        if (failure_) return *failure_;
        if (!committed) return failureOf(committed.error());
        return {};
    }

private:
    std::optional<Failure> failure_;
};

} // namespace morvik
