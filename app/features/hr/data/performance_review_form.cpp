/*
 * Converts performance reviews between their stored documents and the domain type. Reading is
 * strict and ends in either a complete review or a failure, while writing cannot fail. The
 * document id is taken from the snapshot and is not written back as a field, so the caller of the
 * write must address the document itself.
 */
#include "app/features/hr/data/performance_review_form.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<PerformanceReview> performanceReviewFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    // In strict mode the reader remembers a field of the wrong type, so the reads below need no
    // checks of their own; the failure comes out in `result` at the end.
    DocumentFieldReader r(snapshot.data(), FieldReadMode::strict);
    PerformanceReview review;
    review.id = snapshot.id();
    review.schoolId = r.text("schoolId");
    review.employeeId = r.text("employeeId");
    review.employeeName = r.text("employeeName");
    review.period = r.text("period");
    review.rating = PerformanceRatingX::parse(r.text("rating"));
    const DocumentMap kpis = r.map("kpis");
    for (const DocumentMap::Entry& kpi : kpis) {
        // The scores are taken from the map directly, past the reader's checks, so their type is
        // tested here. The message names the entry, such as "kpis.punctuality".
        if (!kpi.value.isNumber()) return ServerFailure(QStringLiteral("\"kpis.%1\" is not a number").arg(kpi.name));
        review.kpis.emplace_back(kpi.name, kpi.value.toNumber());
    }
    review.reviewerId = r.text("reviewerId");
    review.comments = r.optionalText("comments");
    review.promotionRecommended = r.flag("promotionRecommended");
    review.trainingNeeds = r.textList("trainingNeeds", ListElements::textOnly);
    // Fetched raw, so that a missing or differently typed time falls back to the clock instead of
    // failing the read.
    const DocumentValue* created = r.value("createdAt");
    review.createdAt = created && created->isTimestamp() ? created->toTimestamp().toDateTime() : clock.now();
    return r.result(std::move(review), serverWrongFieldFailure);
}

DocumentMap performanceReviewToDocument(const PerformanceReview& review) {
    DocumentMap d;
    d.set("schoolId", review.schoolId);
    d.set("employeeId", review.employeeId);
    d.set("employeeName", review.employeeName);
    d.set("period", review.period);
    d.set("rating", PerformanceRatingX::name(review.rating));
    DocumentMap kpis;
    for (const auto& [name, score] : review.kpis)
        kpis.set(name, score);
    d.set("kpis", std::move(kpis));
    d.set("reviewerId", review.reviewerId);
    // Under a merge write an omitted field keeps its stored value, so leaving the comments unset
    // does not clear earlier ones.
    if (review.comments) d.set("comments", *review.comments);
    d.set("promotionRecommended", review.promotionRecommended);
    DocumentList needs;
    for (const QString& need : review.trainingNeeds)
        needs.push_back(need);
    d.set("trainingNeeds", std::move(needs));
    d.set("createdAt", Timestamp::fromDateTime(review.createdAt));
    return d;
}

} // namespace morvik
