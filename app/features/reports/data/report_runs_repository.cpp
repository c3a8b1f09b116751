/*
 * Merges two sources into one listing: the summaries from another ReportRepository and the runs
 * kept in a ReportHistory, reshaped to look like stored summaries. The history is fetched through
 * a callback on each call and its pointer is not kept, so it may appear or go away between
 * listings.
 */
#include "app/features/reports/data/report_runs_repository.h"

#include "app/core/reporting/report_history.h"
#include "app/core/reporting/report_registry.h"
#include "app/features/reports/domain/built_in_report_catalog.h"

#include <algorithm>

namespace morvik {
namespace {

ReportSummary reportRunSummary(const ReportHistoryEntry& entry) {
    const auto& definitions = builtInReportDefinitions();
    const auto definition =
        std::find_if(definitions.begin(), definitions.end(),
                     [&entry](const ReportDefinition& known) { return known.id == entry.definitionId; });
    // A run may name a definition the catalog does not hold; its id then serves as the title and
    // the category stays empty. The iterator may be read only when this is true.
    const bool known = definition != definitions.end();
    // A successful run of 42 rows reads "42 rows"; a failed one shows its message instead.
    const QString outcome = entry.success ? QStringLiteral("%1 rows").arg(entry.rowCount) : entry.message;
    return {.id = entry.id,
            .title = known ? definition->title : entry.definitionId,
            .category = known ? builtInReportCategoryLabel(definition->category) : QString(),
            .description = reportOutputFormatNames().name(entry.format).toUpper() + QStringLiteral(" · ") + outcome,
            .generatedAt = entry.finishedAt,
            .generatedBy = entry.userId,
            .hasCharts = false};
}

} // namespace

ReportRunsRepository::ReportRunsRepository(std::shared_ptr<ReportRepository> stored, HistorySource history,
                                           QString schoolId)
    : stored_(std::move(stored)), history_(std::move(history)), schoolId_(std::move(schoolId)) {}

FailureOr<std::vector<ReportSummary>> ReportRunsRepository::getReports(const ReportQueryParams& params) {
    FailureOr<std::vector<ReportSummary>> reports = stored_->getReports(params);
    // A failure of the stored summaries is passed on without adding any runs.
    if (!reports) return reports;
    if (const ReportHistory* history = history_ ? history_() : nullptr) {
        for (const ReportHistoryEntry& entry : history->entries())
            if (entry.schoolId == schoolId_) reports->push_back(reportRunSummary(entry));
    }
    // Runs were appended after the stored summaries, so the joined list needs sorting; on equal
    // dates the stored summary stays first.
    std::stable_sort(reports->begin(), reports->end(),
                     [](const ReportSummary& a, const ReportSummary& b) { return a.generatedAt > b.generatedAt; });
    return reports;
}

} // namespace morvik
