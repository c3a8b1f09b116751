/*
 * Turns usage records and summary JSON into the texts of the usage screen and makes up the sample
 * events it can record. The functions keep no state and work from their arguments alone. An
 * event's title builds on the metric label, while the summary rows keep the metric names as
 * stored.
 */
#include "app/features/tenant_console/presentation/saas_usage_view_model.h"

#include "app/core/utils/number_text.h"
#include "app/core/utils/field_reader.h"

#include <cmath>

namespace morvik {

// The switch has no default, so a compiler can warn about a metric added without a label. The
// return after it answers a value outside the enumeration with an empty text.
QString usageMetricLabel(UsageMetricType metric) {
    switch (metric) {
    case UsageMetricType::storageBytes:
        return QStringLiteral("Storage");
    case UsageMetricType::bandwidthBytes:
        return QStringLiteral("Bandwidth");
    case UsageMetricType::firebaseReads:
        return QStringLiteral("Firebase Reads");
    case UsageMetricType::firebaseWrites:
        return QStringLiteral("Firebase Writes");
    case UsageMetricType::aiRequests:
        return QStringLiteral("AI Requests");
    case UsageMetricType::aiTokens:
        return QStringLiteral("AI Tokens");
    case UsageMetricType::smsCount:
        return QStringLiteral("SMS");
    case UsageMetricType::emailCount:
        return QStringLiteral("Email");
    case UsageMetricType::whatsappCount:
        return QStringLiteral("WhatsApp");
    case UsageMetricType::pushCount:
        return QStringLiteral("Push");
    case UsageMetricType::activeUsers:
        return QStringLiteral("Active Users");
    case UsageMetricType::students:
        return QStringLiteral("Students");
    case UsageMetricType::teachers:
        return QStringLiteral("Teachers");
    case UsageMetricType::devices:
        return QStringLiteral("Devices");
    }
    return {};
}

// Halves round away from zero, so 12.5 gives 13. Going through a whole number also avoids the
// exponent form: QString::number on the double 52428800 would give 5.24288e+07.
QString usageEventTitle(const SaasUsageEvent& event) {
    return usageMetricLabel(event.metric) + QStringLiteral(": ") + QString::number(std::llround(event.value));
}

// A part appears when its optional is set, even if the text in it is empty.
QString usageEventSubtitle(const SaasUsageEvent& event) {
    QString subtitle = QStringLiteral("school ") + event.schoolId;
    if (event.branchId) subtitle += QStringLiteral(" · branch ") + *event.branchId;
    if (event.userId) subtitle += QStringLiteral(" · user ") + *event.userId;
    return subtitle;
}

QString usageSummaryHeading(const Json& summary) {
    const qint64 events = JsonFieldReader(summary).integer("eventCount", 0, RealNumbers::cutToWhole);
    return QStringLiteral("School summary (%1 events)").arg(events);
}

std::vector<std::pair<QString, QString>> usageSummaryRows(const Json& summary) {
    std::vector<std::pair<QString, QString>> rows;
    // Kept in a named variable because items() refers to the object it walks and a temporary would
    // be gone during the loop.
    const Json totals = JsonFieldReader(summary).map("totals");
    for (const auto& [metric, total] : totals.items()) {
        // Totals that are not numbers are left out, since get<double>() throws on text.
        if (total.is_number()) rows.emplace_back(fromStd(metric), numberText(total.get<double>()));
    }
    return rows;
}

// No branch is set, so the subtitle of a sample event reads "school <id> · user superadmin". The
// storage value 52428800 is 50 × 1024 × 1024 bytes.
std::vector<SaasUsageEvent> sampleUsageEventsOf(const SaasTenant& tenant) {
    const auto sample = [&tenant](UsageMetricType metric, double value) {
        return SaasUsageEvent{.tenantId = tenant.id,
                              .schoolId = tenant.schoolId,
                              .metric = metric,
                              .value = value,
                              .userId = QStringLiteral("superadmin"),
                              .period = QStringLiteral("daily")};
    };
    return {sample(UsageMetricType::storageBytes, 52428800), sample(UsageMetricType::aiRequests, 12),
            sample(UsageMetricType::smsCount, 40), sample(UsageMetricType::firebaseReads, 1500)};
}

} // namespace morvik
