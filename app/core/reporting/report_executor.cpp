/*
 * Runs a report request from lookup to written file as a chain of short steps on the event loop.
 * Each step of a run stores what it made in the run's fields and queues the next one, so validate,
 * fetch, build, render and write happen in that order, with a check of the cancel token between
 * them. PDF, XLSX and ODS leave the loop for a worker thread and rejoin it before the write. The
 * executor shares its services, templates and token map with its runs, and every ending a run
 * reaches goes through finish(), which releases the token and fulfils the future.
 */
#include "app/core/reporting/report_executor.h"

#include "app/core/async/future_outcome.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/csv_text.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/report_builder.h"
#include "app/core/reporting/report_cache.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_pdf_inputs.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/reporting/report_registry.h"
#include "app/core/reporting/report_stamp.h"
#include "app/core/theme/app_fonts.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/stack_trace.h"
#include "morvik/platform/clock.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <algorithm>
#include <exception>

namespace morvik {

// One run of an executor, a step per event-loop turn; it holds itself alive through the step it queued.
class ReportRun : public std::enable_shared_from_this<ReportRun> {
public:
    // The request and the callback are taken by value because the run goes on after execute() has
    // returned. The job id is built from the stored request_, as the parameter has been moved from
    // by then, and relies on services_ being declared before jobId_. Stamp 5000 and definition
    // "fees.due" give "rpt_5000_fees.due".
    ReportRun(ReportExecutor& executor, ReportRequest request, ReportProgress progress, bool useCache,
              std::shared_ptr<ReportCancelToken> token)
        : executor_(executor), services_(executor.services_), request_(std::move(request)),
          progress_(std::move(progress)), useCache_(useCache), token_(std::move(token)),
          startedAt_(services_.clock.now()),
          jobId_(QStringLiteral("rpt_%1_%2").arg(nextReportStampMs(services_.clock)).arg(request_.definitionId)) {
        promise_.start();
    }

    // Kept apart from the constructor because shared_from_this() works only once a shared_ptr owns
    // the run. The token is registered before the first step is queued, so cancel() can find the
    // job from the moment the caller has the future.
    QFuture<ReportResult> start() {
        executor_.tokens_.insert(jobId_, token_);
        queue(&ReportRun::validate);
        return promise_.future();
    }

private:
    using Step = void (ReportRun::*)();

    // The lambda's shared pointer keeps the run alive between steps. Tying the timer to the
    // executor's context means a step still queued when the executor is destroyed is dropped, not
    // run against dangling references; the promise then goes unfinished, which cancels the future
    // without a result.
    void queue(Step step) {
        QTimer::singleShot(0, executor_.context_.get(), [self = shared_from_this(), step] { self->take(step); });
    }

    // Cancellation is looked at only here and in takeNow(), so a step that has begun runs to its
    // end. A cancel that arrives during write() has no effect, because no further step follows it.
    void take(Step step) {
        if (token_->cancelled) return finish(failure(QStringLiteral("Cancelled")));
        try {
            (this->*step)();
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()));
        } catch (...) {
            fail(QStringLiteral("unknown error"));
        }
    }

    // The definition comes first because the access check needs it, and the access check comes
    // before the cache so that a stored result is not handed to a user whose roles do not allow
    // the report.
    void validate() {
        report(0.02, "validating");
        definition_ = services_.registry.lookup(request_.definitionId);
        if (!definition_) return finish(failure(QStringLiteral("Unknown report: ") + request_.definitionId));
        if (!services_.permissions.canAccess(*definition_, request_.userRoles))
            return finish(failure(QStringLiteral("Permission denied: ") + definition_->permissionKey));
        if (useCache_) {
            cacheKey_ = ReportCache::keyFor(request_);
            if (const auto cached = services_.cache.get(cacheKey_); cached && cached->success) {
                report(1.0, "cache_hit");
                // The hit is a copy, so the cached entry stays as it was. It takes this run's job
                // id and duration, and carries no bytes: the caller works from the path and data
                // set stored with the entry.
                ReportResult hit = *cached;
                hit.jobId = jobId_;
                hit.bytes.reset();
                hit.message = QStringLiteral("Served from cache");
                hit.durationMs = elapsedMs();
                return finish(std::move(hit));
            }
        }
        queue(&ReportRun::fetch);
    }

    void fetch() {
        report(0.1, "fetching");
        auto rows = services_.dataSource.fetch(definition_->dataSource, request_.filters);
        if (!rows) return fail(rows.failure().message);
        rows_ = std::move(rows.value());
        // Works on the rows in place, so it has to come before build() consumes them. The school
        // is taken from the filters here, and again for the heading.
        services_.dataSource.nameIds(rows_, request_.filters.schoolId);
        school_ = services_.dataSource.schoolHeading(request_.filters.schoolId);
        queue(&ReportRun::build);
    }

    void build() {
        report(0.35, "building");
        if (request_.templateId) {
            // An unknown template id is not an error: the report is then built as if no template
            // had been asked for. A known one is copied into the run, and the pointer below refers
            // to that copy.
            const auto known = executor_.templates_.constFind(*request_.templateId);
            if (known != executor_.templates_.constEnd()) template_ = *known;
        }
        const ReportTemplate* chosen = template_ ? &*template_ : nullptr;
        ReportBuildOptions options;
        if (chosen) options.columns = chosen->selectedColumns;
        options.filters = request_.filters;
        // The request's own grouping wins over the template's. A request grouping by "classId"
        // with a template grouping by "gender" is grouped by "classId"; with neither, there is no
        // grouping.
        options.groupBy = request_.groupBy ? request_.groupBy : chosen ? chosen->groupBy : std::nullopt;
        options.hideSensitive = services_.permissions.hideSensitive(*definition_, request_.userRoles);
        options.includeTotals = chosen ? chosen->includeTotals : true;
        options.sortKey = chosen ? chosen->sortKey : std::nullopt;
        options.reportTemplate = chosen;
        dataSet_ = services_.builder.build(*definition_, std::move(rows_), options);
        // A moved-from vector has an unspecified content, so it is emptied explicitly.
        rows_.clear();
        queue(&ReportRun::render);
    }

    // CSV and JSON are produced within this turn, the other three formats on a worker. The time is
    // read once, on this thread, and passed along as a value.
    void render() {
        report(0.55, "exporting");
        const QString watermark =
            services_.permissions.watermarkFor(*definition_, request_.watermark.value_or(QString()));
        const QDateTime now = services_.clock.now();
        // Each case must lead to rendered(), directly or through the worker. A format without a
        // case would queue nothing more and leave its job id in the token map.
        switch (request_.format) {
        case ReportOutputFormat::csv:
            return rendered(CsvText::fileBytes(services_.excel.toCsv(dataSet_)));
        case ReportOutputFormat::json:
            return rendered(QByteArray::fromStdString(dataSet_.toMap().dump()));
        case ReportOutputFormat::pdf:
            // The bundled fonts are registered on this thread, before the worker paints with them.
            AppFonts::ensureLoaded();
            // The inputs are worked out on this thread and captured with a copy of the data set,
            // so the worker does not touch the run's fields. Only the engine is captured by
            // reference.
            return renderOnWorker([&pdf = services_.pdf,
                                   inputs = reportPdfInputs(*definition_, templateOrNull(), watermark, now, school_),
                                   dataSet = dataSet_] {
                return pdf.generate(dataSet, inputs.footerText, inputs.subtitle, inputs.title, inputs.options);
            });
        case ReportOutputFormat::xlsx: {
            const Json meta{{"report", toStd(definition_->title)},
                            {"rows", dataSet_.rows.size()},
                            {"generatedAt", toStd(isoDateTimeText(now))}};
            return renderOnWorker([&excel = services_.excel, title = definition_->title, meta, dataSet = dataSet_] {
                return excel.toXlsx(dataSet, title, meta);
            });
        }
        case ReportOutputFormat::ods:
            return renderOnWorker([&excel = services_.excel, title = definition_->title, dataSet = dataSet_] {
                return excel.toOdsBytes(dataSet, title);
            });
        }
    }

    // The callback holds the run while the worker is busy, since no step is queued in that time.
    // The worker is not given the token: a cancelled job still renders to the end, and its bytes
    // are dropped when it returns.
    template <class Render> void renderOnWorker(Render render) {
        QFuture<FailureOr<QByteArray>> work = QtConcurrent::run(std::move(render));
        whenFinished<FailureOr<QByteArray>>(work, executor_.context_.get(),
                                            [self = shared_from_this()](const QFuture<FailureOr<QByteArray>>& done) {
                                                self->takeNow([&self, &done] {
                                                    const auto outcome = futureOutcome(done);
                                                    if (!outcome) return self->fail(outcome.failure().message);
                                                    self->rendered(outcome.value());
                                                });
                                            });
    }

    // The worker's callback does not come through queue(), so the cancel check and the turning of
    // exceptions into a failed result are done here.
    void takeNow(const std::function<void()>& body) {
        if (token_->cancelled) return finish(failure(QStringLiteral("Cancelled")));
        try {
            body();
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()));
        }
    }

    // All formats meet here. Writing is queued and not called directly, which gives a cancel one
    // last chance before a file is made.
    void rendered(FailureOr<QByteArray> bytes) {
        if (!bytes) return fail(bytes.failure().message);
        bytes_ = std::move(bytes.value());
        queue(&ReportRun::write);
    }

    void write() {
        report(0.85, "writing");
        const QString extension = reportOutputFormatNames().name(request_.format);
        // A name given by the request is used as it stands, with no extension added. Otherwise
        // definition "fees.due", stamp 5000 and format pdf give "fees_due_5000.pdf"; the id is
        // copied first because replace() changes its string in place.
        const QString fileName =
            request_.fileName.value_or(QString(definition_->id).replace(u'.', u'_') +
                                       QStringLiteral("_%1.").arg(nextReportStampMs(services_.clock)) + extension);
        ReportResult result;
        result.success = true;
        result.jobId = jobId_;
        result.definitionId = definition_->id;
        result.format = request_.format;
        // The file is written before the bytes are moved into the result. When no file could be
        // written the path is empty, but the result still counts as a success and its bytes hold
        // the document.
        result.path = executor_.writeArtifact(fileName, bytes_);
        result.bytes = std::move(bytes_);
        result.message = QStringLiteral("OK");
        // The count has to be read before the data set is moved out below.
        result.rowCount = static_cast<qint64>(dataSet_.rows.size());
        result.durationMs = elapsedMs();
        result.dataSet = std::move(dataSet_);
        if (useCache_) {
            // The cache gets the path and data set without the document's bytes, which keeps
            // entries smaller. The key is the one validate() computed from the same request.
            ReportResult kept = result;
            kept.bytes.reset();
            kept.message = QStringLiteral("cached");
            services_.cache.put(cacheKey_, std::move(kept));
        }
        report(1.0, "done");
        finish(std::move(result));
    }

    const ReportTemplate* templateOrNull() const { return template_ ? &*template_ : nullptr; }

    // A wall clock can be set back during a run: a start at 12:00:05 and an end at 12:00:03 would
    // give -2000, which is reported as 0.
    qint64 elapsedMs() const { return std::max<qint64>(0, startedAt_.msecsTo(services_.clock.now())); }

    ReportResult failure(const QString& message) const {
        return ReportResult::failure(request_.definitionId, request_.format, jobId_, message);
    }

    // For errors worth a log entry with a stack trace. Expected endings, such as a cancel, an
    // unknown report or a refused permission, call finish() directly and are not logged.
    void fail(const QString& message) {
        writeLineWithStackTrace(QStringLiteral("ReportExecutor error: ") + message);
        finish(failure(message));
    }

    // The callback is optional, and calling an empty std::function would throw.
    void report(double fraction, const char* stage) const {
        if (progress_) progress_(std::clamp(fraction, 0.0, 1.0), QString::fromLatin1(stage));
    }

    // Must be the last act of a run, so callers return straight after it. The token goes first: by
    // the time the future reports its result, the job is no longer listed as running.
    void finish(ReportResult result) {
        executor_.tokens_.remove(jobId_);
        promise_.addResult(std::move(result));
        promise_.finish();
    }

    ReportExecutor& executor_;
    // Refers to the executor's own copy of the services, so it is valid only as long as the
    // executor.
    const ReportExecutorServices& services_;
    const ReportRequest request_;
    const ReportProgress progress_;
    const bool useCache_;
    const std::shared_ptr<ReportCancelToken> token_;
    const QDateTime startedAt_;
    const QString jobId_;
    QPromise<ReportResult> promise_;
    std::optional<ReportDefinition> definition_;
    std::optional<ReportTemplate> template_;
    // Filled only when the run uses the cache.
    QString cacheKey_;
    std::vector<Json> rows_;
    ReportSchoolHeading school_;
    ReportDataSet dataSet_;
    QByteArray bytes_;
};

ReportExecutor::ReportExecutor(ReportExecutorServices services, QHash<QString, ReportTemplate> templates)
    : services_(services), templates_(std::move(templates)), context_(std::make_unique<QObject>()) {}

// Members are destroyed in reverse order, so context_, declared last, goes first and drops the
// queued steps while the tokens and templates still exist.
ReportExecutor::~ReportExecutor() = default;

// The run is held by a temporary pointer here; the step queued in start() is what keeps it alive
// afterwards.
QFuture<ReportResult> ReportExecutor::execute(const ReportRequest& request, ReportProgress onProgress, bool useCache,
                                              std::shared_ptr<ReportCancelToken> token) {
    // Runs test the token without a null check, so there has to be one.
    if (!token) token = std::make_shared<ReportCancelToken>();
    return std::make_shared<ReportRun>(*this, request, std::move(onProgress), useCache, std::move(token))->start();
}

// Only raises the flag; the run itself notices it at its next step and removes the token. A
// finished job is therefore answered with false, like an unknown id.
bool ReportExecutor::cancel(const QString& jobId) {
    const auto it = tokens_.constFind(jobId);
    if (it == tokens_.constEnd()) return false;
    (*it)->cancelled = true;
    return true;
}

// Problems are answered with an absent path and not thrown, so a run can still deliver its bytes
// when the disk refuses them.
std::optional<QString> ReportExecutor::writeArtifact(const QString& fileName, const QByteArray& bytes) const {
    services_.paths.initialize();
    const std::optional<QString> folder = services_.paths.erpSubpath(QStringLiteral("exports"));
    if (!folder || folder->isEmpty()) return std::nullopt;
    const QString path = NativePathResolver::joinPath(*folder, fileName);
    if (const auto written = services_.fileIo.writeBytes(path, bytes); !written) {
        Console::writeLine(QStringLiteral("Report write failed: ") + written.failure().message);
        return std::nullopt;
    }
    return path;
}

} // namespace morvik
