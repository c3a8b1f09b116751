/*
 * Keeps a bounded list of past report runs in memory and mirrors it to storage. A result is turned
 * into an entry, appended after the stored list has been loaded, and the whole list is then
 * written back as one JSON text.
 */
#include "app/core/reporting/report_history.h"

#include "app/core/desktop/native_storage_provider.h"
#include "app/core/reporting/report_stored_array.h"
#include "morvik/platform/clock.h"

namespace morvik {

void ReportHistory::initialize() {
    if (loaded_) return;
    loaded_ = true;
    readStoredReportArray(storage_, storageKey(), [this](const Json& element) -> bool {
        auto entry = ReportHistoryEntry::fromMap(element, clock_);
        if (!entry) return false;
        entries_.push_back(std::move(entry.value()));
        return true;
    });
}

// The finish time is the moment of recording, so this should be called as soon as the result is
// there. The filters are kept as JSON text.
FailureOr<void> ReportHistory::recordResult(const ReportRequest& request, const ReportResult& result,
                                            const QDateTime& startedAt) {
    return record(ReportHistoryEntry{.id = result.jobId,
                                     .definitionId = result.definitionId,
                                     .format = result.format,
                                     .success = result.success,
                                     .startedAt = startedAt,
                                     .finishedAt = clock_.now(),
                                     .userId = request.userId,
                                     .schoolId = request.schoolId,
                                     .path = result.path,
                                     .rowCount = result.rowCount,
                                     .durationMs = result.durationMs,
                                     .message = result.message,
                                     .filtersJson = fromStd(request.filters.toMap().dump())});
}

FailureOr<void> ReportHistory::record(ReportHistoryEntry entry) {
    // Loading comes first, since the write below replaces the stored list and would otherwise lose
    // the earlier entries.
    initialize();
    entries_.push_back(std::move(entry));
    // Drops from the front, where the oldest entries are: 200 loaded plus one new makes 201, so
    // one goes. The loop also trims a stored list that was longer than the limit.
    while (entries_.size() > maxEntries)
        entries_.pop_front();
    Json list = Json::array();
    for (const ReportHistoryEntry& kept : entries_)
        list.push_back(kept.toMap());
    // If storing fails, the entry stays in memory and is written again with the next record.
    return storage_.setString(storageKey(), fromStd(list.dump()));
}

} // namespace morvik
