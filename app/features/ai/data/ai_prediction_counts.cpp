#include "app/features/ai/data/ai_prediction_counts.h"

namespace morvik {

namespace {

Json predictionCountOf(const PlatformResult<SchoolRecordCount>& counted) {
    if (!counted) return Json{{"error", toStd(counted.error().message())}};
    return Json{{"count", counted->count}, {"of", counted->of}};
}

} // namespace

AiPredictionCounts::AiPredictionCounts(DocumentDatabase documents) : counts_(std::move(documents)) {}

Json AiPredictionCounts::read(const QString& schoolId) const {
    if (schoolId.isEmpty()) return Json::object();
    return Json{{"feePendingCount", predictionCountOf(counts_.pendingLedgers(schoolId))},
                {"lowStockItems", predictionCountOf(counts_.lowStockItems(schoolId))},
                {"openLeads", predictionCountOf(counts_.openLeads(schoolId))}};
}

} // namespace morvik
