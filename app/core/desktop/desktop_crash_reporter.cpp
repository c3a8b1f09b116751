/*
 * Turns an error and its stack trace into a report, puts it at the front of a list in memory and
 * then tries to save it as JSON. Memory comes first, so a report can still be read when its file
 * cannot be written.
 */
#include "app/core/desktop/desktop_crash_reporter.h"

#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/uuid.h"

namespace morvik {

Json crashReportToJson(const CrashReport& report) {
    return Json{{"id", toStd(report.id)},       {"at", toStd(isoDateTimeText(report.at))},
                {"error", toStd(report.error)}, {"stack", toStd(report.stack)},
                {"fatal", report.fatal},        {"context", report.context}};
}

// The id becomes the file name as it stands, so it must be valid as one; recordError passes a new
// UUID.
std::optional<QString> DesktopCrashReporter::reportPath(const QString& id) const {
    const auto folder = paths_.erpSubpath(QStringLiteral("crash"));
    if (!folder) return std::nullopt;
    return NativePathResolver::joinPath(*folder, id + QStringLiteral(".json"));
}

void DesktopCrashReporter::recordError(const QString& error, const QString& stackTrace) {
    // The fatal flag and the context keep their defaults, false and an empty object.
    const CrashReport report{.id = newUuidV4(), .at = clock_.now(), .error = error, .stack = stackTrace};
    reports_.push_front(report);
    // New reports enter at the front, so cutting the tail drops the oldest.
    if (reports_.size() > reportLimit) reports_.resize(reportLimit);
    Console::writeLine(QStringLiteral("DesktopCrashReporter error: ") + error);

    // Without a folder tree there is nowhere sound to write; the report stays in memory, and the first
    // such report says so.
    const auto path = reportPath(report.id);
    if (!path) {
        if (!toldNoFolder_) Console::writeLine(QStringLiteral("crash folder not available"));
        toldNoFolder_ = true;
        return;
    }
    const auto written = files_.writeString(*path, fromStd(crashReportToJson(report).dump(2)));
    if (!written) Console::writeLine(QStringLiteral("Crash report persist failed: ") + written.failure().message);
}

} // namespace morvik
