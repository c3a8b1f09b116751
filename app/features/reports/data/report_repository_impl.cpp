/*
 * Lists the stored report summaries of one school by querying the database, turning each document
 * into a ReportSummary and sorting the result again in memory. A failed query or a document that
 * cannot be read ends the listing with a failure.
 */
#include "app/features/reports/data/report_repository_impl.h"

#include "app/features/reports/data/report_summary_dto.h"

#include "app/features/reports/data/reports_collections.h"

#include <algorithm>

namespace morvik {

ReportRepositoryImpl::ReportRepositoryImpl(DocumentDatabase database, QString schoolId)
    : database_(std::move(database)), schoolId_(std::move(schoolId)) {}

FailureOr<std::vector<ReportSummary>> ReportRepositoryImpl::getReports(const ReportQueryParams&) {
    const auto snapshot = database_.collection(collections::reports)
                              .whereEqualTo(QStringLiteral("schoolId"), schoolId_)
                              .orderBy(QStringLiteral("generatedAt"), Query::Direction::descending)
                              .get();
    if (!snapshot) return ServerFailure(snapshot.error().message());
    std::vector<ReportSummary> reports;
    reports.reserve(snapshot->documents().size());
    for (const DocumentSnapshot& document : *snapshot) {
        auto summary = reportSummaryFromDocument(document);
        // One unreadable summary fails the whole listing rather than being left out, so callers
        // never get a silently shortened list.
        if (!summary) return summary.failure();
        reports.push_back(std::move(*summary));
    }
    // The store orders timestamps before texts: summaries stored both ways come newest first only by date.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const ReportSummary& a, const ReportSummary& b) { return a.generatedAt > b.generatedAt; });
    return reports;
}

} // namespace morvik
