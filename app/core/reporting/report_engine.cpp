/*
 * Runs report requests and, for those that go through generate, turns the outcome into a history
 * record, a notification and an activity entry. The background path wraps generate in a task and
 * shares a cancel token between the run and the task's status updates. Bulk runs take a separate
 * path on the base executor and skip that recording. Results travel through shared promises,
 * filled by continuations that are bound to a context object of the service that started them.
 */
#include "app/core/reporting/report_engine.h"

#include "app/core/async/future_outcome.h"
#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_task_manager.h"
#include "app/core/reporting/report_designer.h"
#include "app/core/reporting/report_history.h"
#include "app/core/utils/console.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPromise>

namespace morvik {
namespace {

// Storing the feed may fail; the run's outcome stands either way.
void recordReportActivity(DesktopActivityCenter& activity, const QString& summary, const QString& type,
                          const QString& definitionId, const Json& details = Json::object()) {
    if (const auto recorded = activity.record(summary, type, QStringLiteral("report"), definitionId, details);
        !recorded)
        Console::writeLine(QStringLiteral("ReportEngine: recording the activity failed: ") +
                           recorded.failure().message);
}

// Runs the requests one after the other, collecting their results.
void runBulkFrom(ReportExecutor& executor, QObject* context, std::shared_ptr<std::vector<ReportRequest>> requests,
                 std::shared_ptr<QPromise<BulkReportResult>> promise, std::shared_ptr<BulkReportResult> collected) {
    // The number of results gathered is also the index of the next request: with one request, the
    // first call sees 0 and starts it, the second sees 1 and finishes the promise.
    const std::size_t next = collected->results.size();
    if (next == requests->size()) {
        promise->addResult(*collected);
        promise->finish();
        return;
    }
    // Chained through the continuation and not looped, so a request starts only after the one
    // before it has finished.
    whenFinished<ReportResult>(executor.execute((*requests)[next], {}, false), context,
                               [&executor, context, requests, promise, collected](const QFuture<ReportResult>& run) {
                                   // Added before the next call, which reads the new size to know
                                   // where to go on.
                                   collected->results.push_back(run.result());
                                   runBulkFrom(executor, context, requests, promise, collected);
                               });
}

} // namespace

QFuture<BulkReportResult> BulkReportService::generate(const ReportingUser& user) {
    ReportRequest students = reportRequestFor(QStringLiteral("students.list"), ReportOutputFormat::pdf, user);
    students.fileName = fileName();
    auto promise = std::make_shared<QPromise<BulkReportResult>>();
    promise->start();
    QFuture<BulkReportResult> future = promise->future();
    // The 1 is a count: the list holds one copy of the request. List and results are shared
    // because this function may return before the run ends.
    runBulkFrom(executor_, context_.get(), std::make_shared<std::vector<ReportRequest>>(1, students), promise,
                std::make_shared<BulkReportResult>());
    return future;
}

ReportEngine::ReportEngine(ReportEngineServices services) : services_(services), context_(std::make_unique<QObject>()) {
    // The listener holds a bare this, so the subscription is kept as a member and goes with the
    // engine.
    taskUpdates_ = services_.tasks.jobViews().listen([this](const DesktopJobView& view) { followTask(view); });
}

// Members are destroyed in reverse order of declaration: first context_, to which the
// continuations using this are bound, then the task subscription, and only then the token table
// that its listener uses.
ReportEngine::~ReportEngine() = default;

void ReportEngine::followTask(const DesktopJobView& view) {
    const auto token = taskTokens_.constFind(view.id);
    // Updates arrive for tasks that were not queued here as well; those have no token and are
    // ignored.
    if (token == taskTokens_.constEnd()) return;
    // The run holds its own share of the token, so it still sees the flag after the entry is
    // erased below.
    if (view.status == DesktopTaskStatus::cancelled) (*token)->cancelled = true;
    if (view.status != DesktopTaskStatus::running && view.status != DesktopTaskStatus::queued) taskTokens_.erase(token);
}

QFuture<ReportResult> ReportEngine::generate(const ReportRequest& request, ReportProgress onProgress,
                                             std::shared_ptr<ReportCancelToken> token) {
    const QDateTime startedAt = services_.clock.now();
    // A short-lived executor over the designer's templates, sharing the base executor's services and cache.
    auto executor = std::make_shared<ReportExecutor>(services_.executor.services(), services_.designer.templatesById());
    auto promise = std::make_shared<QPromise<ReportResult>>();
    promise->start();
    QFuture<ReportResult> future = promise->future();
    // The continuation captures executor without using it: that share keeps the short-lived
    // executor alive until its run is over.
    whenFinished<ReportResult>(
        executor->execute(request, std::move(onProgress), true, std::move(token)), context_.get(),
        [this, executor, promise, request, startedAt](const QFuture<ReportResult>& run) {
            // A future that ends in a failure instead of a result becomes a failed ReportResult,
            // so the steps below and the caller deal with one shape.
            const auto outcome = futureOutcome(run);
            const ReportResult result = outcome ? outcome.value()
                                                : ReportResult::failure(request.definitionId, request.format, QString(),
                                                                        outcome.failure().message);
            if (const auto recorded = services_.history.recordResult(request, result, startedAt); !recorded)
                Console::writeLine(QStringLiteral("ReportEngine: recording the run failed: ") +
                                   recorded.failure().message);
            notifyResult(result);
            recordActivity(result);
            // Given out last, so a caller waiting on the future finds the run already recorded,
            // notified and logged.
            promise->addResult(result);
            promise->finish();
        });
    return future;
}

void ReportEngine::notifyResult(const ReportResult& result) {
    // The centre's own failures are not the run's.
    if (result.success) {
        services_.notifications.enqueue(QStringLiteral("Report ready"),
                                        QStringLiteral("%1 · %2 rows").arg(result.definitionId).arg(result.rowCount),
                                        QStringLiteral("success"), DesktopNotificationSeverity::success, false);
    } else if (result.message != QStringLiteral("Cancelled")) {
        // A cancelled run is recognised by its message alone, so the text has to match the
        // executor's wording exactly.
        services_.notifications.notifyError(result.message);
    }
}

void ReportEngine::recordActivity(const ReportResult& result) {
    // Looks at success only, so a cancelled run, though not notified, is logged as report.failed.
    const QString summary = result.success
                                ? QStringLiteral("Report %1 (%2 rows)").arg(result.definitionId).arg(result.rowCount)
                                : QStringLiteral("Report failed: ") + result.message;
    const QString type = result.success ? QStringLiteral("report.generated") : QStringLiteral("report.failed");
    recordReportActivity(services_.activity, summary, type, result.definitionId, result.toMap());
}

QString ReportEngine::generateInBackground(const ReportRequest& request) {
    // Shared by the run, which can be stopped through it, the continuation that judges the
    // outcome, and the table that followTask searches.
    auto token = std::make_shared<ReportCancelToken>();
    const QString taskId = services_.tasks.runReport([this, request, token](const DesktopProgressReporter& progress) {
        auto done = std::make_shared<QPromise<FailureOr<void>>>();
        done->start();
        QFuture<FailureOr<void>> future = done->future();
        whenFinished<ReportResult>(
            generate(
                request, [progress](double fraction, const QString&) { progress(fraction); }, token),
            context_.get(), [done, token](const QFuture<ReportResult>& run) {
                const auto outcome = futureOutcome(run);
                if (!outcome) {
                    done->addResult(outcome.failure());
                } else if (!outcome.value().success && !token->cancelled) {
                    // Reached only if the token was not cancelled. After a cancel the branch below
                    // ends the task's future without an error, so the task is not marked as
                    // failed.
                    done->addResult(FailureOr<void>(GenericFailure(outcome.value().message)));
                } else {
                    done->addResult(FailureOr<void>());
                }
                done->finish();
            });
        return future;
    });
    // Stored under the id runReport gives, which is how followTask gets from a job view to the
    // token.
    taskTokens_.insert(taskId, token);
    // A background run leaves this entry when queued and a second one for its outcome when
    // generate ends.
    recordReportActivity(services_.activity, QStringLiteral("Report queued: ") + request.definitionId,
                         QStringLiteral("report.queued"), request.definitionId);
    return taskId;
}

QFuture<std::optional<QString>> ReportEngine::runScheduled(const ReportSchedule& schedule) {
    // The future is ready at once and holds the task id, so it says nothing about whether the
    // report succeeds.
    return QtFuture::makeReadyFuture(std::optional<QString>(generateInBackground(schedule.toRequest())));
}

QFuture<BulkReportResult> ReportEngine::generateBulk(const ReportingUser& user) {
    return services_.bulk.generate(user);
}

AnalyticsKpiSnapshot ReportEngine::kpis(const QString& schoolId) const {
    return services_.analytics.computeKpis(schoolId);
}

} // namespace morvik
