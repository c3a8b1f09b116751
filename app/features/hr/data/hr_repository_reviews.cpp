/*
 * Saves performance reviews and watches those of a school or of one employee. A save needs a
 * school and write access, then merges the review into a new or existing document and returns its
 * id. A watch reads up to a fixed number of reviews and gives its listener either the complete
 * converted list or a failure.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/features/hr/data/performance_review_form.h"
#include "app/features/hr/domain/hr_access.h"
#include "app/features/hr/domain/performance_review.h"

#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

namespace morvik {

namespace {

constexpr qint64 performanceReviewsRead = 100;

} // namespace

FailureOr<QString> HrRepository::saveReview(const PerformanceReview& review) {
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), HrArea::performanceReviews); !allowed)
        return allowed.failure();
    // The copy lets the school be set from the repository, whatever the caller put there.
    PerformanceReview stored = review;
    stored.schoolId = *school;
    // A valid creation time passes through, so an edit that carries its own keeps it.
    if (!stored.createdAt.isValid()) stored.createdAt = clock_.now();
    const CollectionReference reviews = database_.collection(collections::hrPerformanceReviews);
    // A review without an id gets a new document with a generated one.
    const DocumentReference reference = stored.id.isEmpty() ? reviews.doc() : reviews.doc(stored.id);
    if (auto written = reference.set(performanceReviewToDocument(stored), SetOptions::merged()); !written)
        return ServerFailure(written.error().message());
    return reference.id();
}

Subscription HrRepository::watchReviews(HrListener<std::vector<PerformanceReview>> listener,
                                        const std::optional<QString>& employeeId) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    Query query =
        database_.collection(collections::hrPerformanceReviews).whereEqualTo(QStringLiteral("schoolId"), *school);
    // An empty employee id counts as no filter, so the watch then covers the whole school.
    if (employeeId && !employeeId->isEmpty()) query = query.whereEqualTo(QStringLiteral("employeeId"), *employeeId);
    return query.limit(performanceReviewsRead)
        .addSnapshotListener(
            [listener = std::move(listener), &clock = clock_](const PlatformResult<QuerySnapshot>& snapshot) {
                if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
                std::vector<PerformanceReview> reviews;
                reviews.reserve(static_cast<size_t>(snapshot->size()));
                for (const DocumentSnapshot& document : *snapshot) {
                    FailureOr<PerformanceReview> review = performanceReviewFromDocument(document, clock);
                    // A review that cannot be converted fails the list rather than being left out
                    // of it.
                    if (!review) return listener(review.failure());
                    reviews.push_back(std::move(*review));
                }
                listener(std::move(reviews));
            });
}

} // namespace morvik
