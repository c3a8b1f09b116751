#pragma once

#include "morvik/platform/subscription.h"
#include "app/core/reporting/analytics_engine.h"
#include "app/core/reporting/report_executor.h"
#include "app/core/reporting/reporting_user.h"

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QObject>

#include <memory>
#include <optional>

namespace morvik {

class Clock;
class DesktopActivityCenter;
class DesktopNotificationCenter;
struct DesktopJobView;
class DesktopTaskManager;
class ReportCache;
class ReportDesigner;
class ReportHistory;

// Runs the one fixed bulk request, the whole student list as "bulk_all_students.pdf", on the base executor
// without the cache; it records nothing.
class BulkReportService {
public:
    static QString fileName() { return QStringLiteral("bulk_all_students.pdf"); }

    explicit BulkReportService(ReportExecutor& executor) : executor_(executor) {}

    QFuture<BulkReportResult> generate(const ReportingUser& user);

private:
    ReportExecutor& executor_;
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

struct ReportEngineServices {
    DesktopActivityCenter& activity;
    AnalyticsEngine& analytics;
    BulkReportService& bulk;
    ReportCache& cache;
    ReportDesigner& designer;
    ReportExecutor& executor;
    ReportHistory& history;
    DesktopNotificationCenter& notifications;
    DesktopTaskManager& tasks;
    const Clock& clock;
};

// The one entry through which the desktop produces reports: a run through `generate` is recorded in the
// history, notified and logged as activity. A report task cancelled in the task manager ends its run
// "Cancelled" at the run's next step.
class ReportEngine {
public:
    explicit ReportEngine(ReportEngineServices services);
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // A run over the designer's templates and the shared cache. A caller that holds `token` and cancels it
    // ends the run "Cancelled" at its next step (recorded, not notified as an error).
    QFuture<ReportResult> generate(const ReportRequest& request, ReportProgress onProgress = {},
                                   std::shared_ptr<ReportCancelToken> token = nullptr);
    // Queues the run as a "report" task and gives its id at once; the task fails with the message of a failed
    // run (a cancelled one stays cancelled).
    QString generateInBackground(const ReportRequest& request);
    // The schedule's request in the background; answers the task id.
    QFuture<std::optional<QString>> runScheduled(const ReportSchedule& schedule);
    QFuture<BulkReportResult> generateBulk(const ReportingUser& user);
    AnalyticsKpiSnapshot kpis(const QString& schoolId) const;

private:
    void notifyResult(const ReportResult& result);
    void recordActivity(const ReportResult& result);
    void followTask(const DesktopJobView& view);

    ReportEngineServices services_;
    // The cancel tokens of queued report tasks, by task id, while the task runs.
    QHash<QString, std::shared_ptr<ReportCancelToken>> taskTokens_;
    Subscription taskUpdates_;
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
