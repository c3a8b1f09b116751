#include "app/features/ai/data/ai_prediction_counts.h"

#include "app/core/registers/document_pages.h"
#include "app/core/session/core_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

namespace morvik {

namespace {

const QString predictionSchoolField = QStringLiteral("schoolId");

Json predictionCountOf(qint64 count, qint64 of) {
    return Json{{"count", count}, {"of", of}};
}

Json predictionErrorOf(const PlatformError& error) {
    return Json{{"error", toStd(error.message())}};
}

// The number a stored field holds, none for any other value.
std::optional<double> predictionNumber(const DocumentSnapshot& document, const QString& field) {
    const DocumentValue value = document.get(field);
    if (!value.isNumber()) return std::nullopt;
    return value.toNumber();
}

} // namespace

AiPredictionCounts::AiPredictionCounts(DocumentDatabase documents) : documents_(std::move(documents)) {}

Json AiPredictionCounts::read(const QString& schoolId) const {
    if (schoolId.isEmpty()) return Json::object();
    return Json{{"feePendingCount", pendingLedgers(schoolId)},
                {"lowStockItems", lowStockItems(schoolId)},
                {"openLeads", openLeads(schoolId)}};
}

Json AiPredictionCounts::pendingLedgers(const QString& schoolId) const {
    const Query ledgers = documents_.collection(collections::feeLedgers).whereEqualTo(predictionSchoolField, schoolId);
    const auto all = ledgers.count();
    if (!all) return predictionErrorOf(all.error());
    const auto pending = ledgers.whereGreaterThan(QStringLiteral("pendingAmount"), 0).count();
    if (!pending) return predictionErrorOf(pending.error());
    return predictionCountOf(pending.value(), all.value());
}

Json AiPredictionCounts::openLeads(const QString& schoolId) const {
    const Query admissions =
        documents_.collection(collections::admissions).whereEqualTo(predictionSchoolField, schoolId);
    const auto all = admissions.count();
    if (!all) return predictionErrorOf(all.error());
    qint64 open = 0;
    for (const char* status : {"enquiry", "pending"}) {
        const auto counted = admissions.whereEqualTo(QStringLiteral("status"), QString::fromLatin1(status)).count();
        if (!counted) return predictionErrorOf(counted.error());
        open += counted.value();
    }
    return predictionCountOf(open, all.value());
}

Json AiPredictionCounts::lowStockItems(const QString& schoolId) const {
    if (schoolId.contains(QLatin1Char('/'))) return Json{{"error", "a school id holds \"/\""}};
    DocumentPages pages(
        Query(documents_.collection(collections::schools).doc(schoolId).collection(collections::inventoryItems)));
    qint64 items = 0;
    qint64 low = 0;
    while (!pages.finished()) {
        const auto page = pages.next();
        if (!page) return predictionErrorOf(page.error());
        for (const DocumentSnapshot& item : page.value()) {
            ++items;
            const auto stock = predictionNumber(item, QStringLiteral("currentStock"));
            const auto reorder = predictionNumber(item, QStringLiteral("minStock"));
            if (stock && reorder && *stock <= *reorder) ++low;
        }
    }
    return predictionCountOf(low, items);
}

} // namespace morvik
