#pragma once

#include "app/core/reporting/report_run.h"
#include "app/core/reporting/report_stored_records.h"

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class Clock;
class ExcelReportEngine;
class NativeFileManager;
class NativePathResolver;
class PdfReportEngine;
class ReportBuilder;
class ReportCache;
class ReportDataSource;
class ReportPermissionService;
class ReportRegistry;
class SafeFileIo;

// Told the fraction done (clamped to [0, 1]) and the stage of a run: "validating", "cache_hit",
// "fetching", "building", "exporting", "writing", "done".
using ReportProgress = std::function<void(double fraction, const QString& stage)>;

// What an executor runs over; all outlive it.
struct ReportExecutorServices {
    const ReportRegistry& registry;
    const ReportDataSource& dataSource;
    const ReportBuilder& builder;
    const PdfReportEngine& pdf;
    const ExcelReportEngine& excel;
    const ReportPermissionService& permissions;
    ReportCache& cache;
    const SafeFileIo& fileIo;
    NativePathResolver& paths;
    // Held, not used by a run.
    const NativeFileManager& files;
    const Clock& clock;
};

// Carries one run through its steps, one event-loop turn each: look up, access, cache, fetch, build,
// render (PDF, XLSX and ODS on a worker thread over a copy of the data set), write into the desktop's
// exports folder. Every error becomes an unsuccessful result; nothing reaches the caller as an exception.
class ReportExecutor {
public:
    explicit ReportExecutor(ReportExecutorServices services, QHash<QString, ReportTemplate> templates = {});
    ~ReportExecutor();
    ReportExecutor(const ReportExecutor&) = delete;
    ReportExecutor& operator=(const ReportExecutor&) = delete;

    // The run answers on a later turn. `token`, when given, is the job's cancel token (a caller that cancels
    // it ends the run "Cancelled" at its next step); else the run makes its own.
    QFuture<ReportResult> execute(const ReportRequest& request, ReportProgress onProgress, bool useCache,
                                  std::shared_ptr<ReportCancelToken> token = nullptr);
    // Marks the running job cancelled; false for a job that is not running.
    bool cancel(const QString& jobId);
    // The jobs whose tokens are held, that is the running ones.
    QStringList runningJobIds() const { return tokens_.keys(); }
    // Writes into the exports folder; the path, or none without a folder or when the write fails.
    std::optional<QString> writeArtifact(const QString& fileName, const QByteArray& bytes) const;

    const ReportExecutorServices& services() const { return services_; }
    const QHash<QString, ReportTemplate>& templates() const { return templates_; }

private:
    friend class ReportRun;

    ReportExecutorServices services_;
    QHash<QString, ReportTemplate> templates_;
    QHash<QString, std::shared_ptr<ReportCancelToken>> tokens_;
    // Receives the steps of running jobs; they stop when the executor goes.
    std::unique_ptr<QObject> context_;
};

} // namespace morvik
