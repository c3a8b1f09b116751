#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/reporting/report_stored_records.h"

#include <QtCore/QDateTime>

#include <deque>

namespace morvik {

class Clock;
class NativeStorageProvider;

// The newest 200 runs made through the engine, oldest first, stored whole under "reporting.history.v1"
// after every record.
class ReportHistory {
public:
    static constexpr std::size_t maxEntries = 200;
    static QString storageKey() { return QStringLiteral("reporting.history.v1"); }

    ReportHistory(NativeStorageProvider& storage, const Clock& clock) : storage_(storage), clock_(clock) {}

    // Loads the stored list once (a failed load is not tried again); the reading stops silently at the first
    // element that is not a readable entry, keeping those before it.
    void initialize();
    FailureOr<void> recordResult(const ReportRequest& request, const ReportResult& result, const QDateTime& startedAt);
    // Appends the entry, keeps the newest 200 and stores the list; gives the failure of storing it.
    FailureOr<void> record(ReportHistoryEntry entry);
    const std::deque<ReportHistoryEntry>& entries() const { return entries_; }

private:
    NativeStorageProvider& storage_;
    const Clock& clock_;
    std::deque<ReportHistoryEntry> entries_;
    bool loaded_ = false;
};

} // namespace morvik
