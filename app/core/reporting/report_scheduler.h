#pragma once

#include "app/core/reporting/report_stored_records.h"

#include <QtCore/QDateTime>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace morvik {

class Clock;
class NativeStorageProvider;

// Runs one schedule: answers the job id it queued (or none); an error (thrown or in the future) is a failure.
using ReportScheduleRunner = std::function<QFuture<std::optional<QString>>(const ReportSchedule& schedule)>;

// Runs the stored schedules that fall due, checked every 60 seconds; the schedules come from
// "reporting.schedules.v1" and are stored back there after a tick that ran at least one.
class ReportScheduler {
public:
    static constexpr int periodMs = 60'000;
    static constexpr qint64 retryAfterSeconds = 300;
    static QString storageKey() { return QStringLiteral("reporting.schedules.v1"); }

    ReportScheduler(ReportScheduleRunner runner, NativeStorageProvider& storage, const Clock& clock);
    ~ReportScheduler();
    ReportScheduler(const ReportScheduler&) = delete;
    ReportScheduler& operator=(const ReportScheduler&) = delete;

    // Loads the stored schedules once; a later one with a known id replaces it in its place, and the reading
    // stops silently at the first unreadable element.
    void initialize();
    // (Re)starts the periodic timer; its first tick comes one period after.
    void start();
    // The number of schedules run; 0 at once while another tick is in progress.
    QFuture<int> tick();
    static QDateTime computeNextRun(ReportScheduleCadence cadence, const QDateTime& from);

    std::vector<ReportSchedule> schedules() const;
    // The timers the scheduler holds (one once started).
    std::vector<const QTimer*> timers() const;

private:
    struct TickRun;

    void put(const ReportSchedule& schedule);
    void runFrom(std::shared_ptr<TickRun> run, std::size_t index);
    void endTick(const std::shared_ptr<TickRun>& run);

    ReportScheduleRunner runner_;
    NativeStorageProvider& storage_;
    const Clock& clock_;
    std::vector<QString> order_;
    QHash<QString, ReportSchedule> schedules_;
    bool loaded_ = false;
    bool busy_ = false;
    // Owns the timer and receives the continuations of ticks.
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
