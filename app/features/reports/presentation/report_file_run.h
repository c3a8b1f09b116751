#pragma once

#include "app/core/reporting/report_run.h"

#include <QtCore/QObject>

#include <memory>

namespace morvik {

class ReportEngine;

// One run of a built-in report into the file the user picked: the engine makes the document off the
// event loop's long turns, and the file is written on a worker once the run is done. A cancelled or
// failed run writes nothing. It ends once, with what the user is told.
class ReportFileRun final : public QObject {
    Q_OBJECT

public:
    static inline const QString cancelledText = QStringLiteral("Report cancelled");
    static inline const QString failedPrefix = QStringLiteral("Report failed: ");
    static inline const QString savedPrefix = QStringLiteral("Saved to ");

    ReportFileRun(ReportEngine& engine, ReportRequest request, QString target, QObject* parent = nullptr);

    void start();
    // Ends the run "cancelled" at its next step; nothing is written.
    void cancel();
    bool isCancelled() const { return token_->cancelled; }

Q_SIGNALS:
    // The fraction done, 0 to 1.
    void progressed(double fraction);
    // "Saved to <path>", "Report cancelled" or "Report failed: <why>"; `saved` only for the first.
    void ended(const QString& message, bool saved);

private:
    void finishRun(const ReportResult& result);

    ReportEngine& engine_;
    const ReportRequest request_;
    const QString target_;
    const std::shared_ptr<ReportCancelToken> token_ = std::make_shared<ReportCancelToken>();
};

} // namespace morvik
