#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/hr/domain/performance_review.h"

#include "morvik/platform/document_value.h"

namespace morvik {

class Clock;
class DocumentSnapshot;

// The review of a document of hr_performance_reviews: an unknown rating meets, every score (whole or
// not) a real, a `createdAt` that is no timestamp the clock's now. A field of another type than its
// stored one (a score that is no number, a training need that is no text) fails the read.
FailureOr<PerformanceReview> performanceReviewFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);
// The stored form for a merge write; `comments` only when set, no `updatedAt`.
DocumentMap performanceReviewToDocument(const PerformanceReview& review);

} // namespace morvik
