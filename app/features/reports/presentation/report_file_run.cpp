/*
 * Carries one report request from the engine to a file on disk and tells the outcome through
 * signals. start() hands the request and the shared cancel token to the engine, finishRun() sorts
 * the result into cancelled, failed or ready, and only a ready result goes on to a worker that
 * fetches the bytes and writes them. The continuations are bound to this object, so a run deleted
 * midway emits nothing more.
 */
#include "app/features/reports/presentation/report_file_run.h"

#include "app/core/async/future_outcome.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/reporting/report_engine.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>

namespace morvik {
namespace {

// The document of a successful run: its bytes, or on a run served from the cache the file it names.
FailureOr<QByteArray> reportFileBytes(const ReportResult& result) {
    if (result.bytes) return *result.bytes;
    // A result with neither bytes nor a path becomes a failure here, so it can't end as an empty
    // file.
    if (!result.path) return GenericFailure(QStringLiteral("the report was not written"));
    QFile file(*result.path);
    if (!file.open(QIODevice::ReadOnly)) return GenericFailure(file.errorString());
    return file.readAll();
}

} // namespace

ReportFileRun::ReportFileRun(ReportEngine& engine, ReportRequest request, QString target, QObject* parent)
    : QObject(parent), engine_(engine), request_(std::move(request)), target_(std::move(target)) {}

void ReportFileRun::start() {
    // The progress callback isn't bound to this object as the continuation is, so it goes through
    // a pointer that turns null when the run is deleted.
    const QPointer<ReportFileRun> self(this);
    engine_
        .generate(
            request_,
            [self](double fraction, const QString&) {
                if (self) Q_EMIT self->progressed(fraction);
            },
            token_)
        .then(this, [this](const QFuture<ReportResult>& run) {
            // A future that ended in a failure is recast as a failed ReportResult, so finishRun()
            // has one shape to handle.
            const auto outcome = futureOutcome(run);
            finishRun(outcome ? outcome.value()
                              : ReportResult::failure(request_.definitionId, request_.format, QString(),
                                                      outcome.failure().message));
        });
}

void ReportFileRun::cancel() {
    token_->cancelled = true;
}

void ReportFileRun::finishRun(const ReportResult& result) {
    // A cancel that came after the run's last step still keeps the file unwritten.
    if (token_->cancelled) return Q_EMIT ended(cancelledText, false);
    if (!result.success) return Q_EMIT ended(failedPrefix + result.message, false);
    // The worker gets copies of the result and the target, as it may still be running after this
    // object has gone.
    QtConcurrent::run([result, target = target_]() -> FailureOr<void> {
        const FailureOr<QByteArray> bytes = reportFileBytes(result);
        if (!bytes) return bytes.failure();
        return SafeFileIo().writeBytes(target, bytes.value());
    }).then(this, [this](const FailureOr<void>& written) {
        if (!written) return Q_EMIT ended(failedPrefix + written.failure().message, false);
        Q_EMIT ended(savedPrefix + QDir::toNativeSeparators(target_), true);
    });
}

} // namespace morvik
