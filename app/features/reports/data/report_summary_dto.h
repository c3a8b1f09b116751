#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/reports/domain/report_summary.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a stored report summary: every key required, "generatedAt" as ISO-8601 text.
struct ReportSummaryDto {
    QString id;
    QString title;
    QString category;
    QString description;
    QDateTime generatedAt;
    QString generatedBy;
    bool hasCharts = false;

    // A missing, null or mistyped key, or "generatedAt" that is no ISO-8601 text, fails the read.
    static FailureOr<ReportSummaryDto> fromJson(const Json& json);
    Json toJson() const;
    ReportSummary toDomain() const;

    bool operator==(const ReportSummaryDto&) const = default;
};

// A stored document as its JSON form: the document id as "id" (a stored "id" key gives way), a stored
// timestamp "generatedAt" as the ISO-8601 text of its local date-time.
FailureOr<ReportSummary> reportSummaryFromDocument(const DocumentSnapshot& document);

} // namespace morvik
