#pragma once

#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>
#include <deque>
#include <optional>

namespace morvik {

class NativePathResolver;
class SafeFileIo;

// One recorded error with its stack trace, written as "<id>.json" in the crash folder.
struct CrashReport {
    QString id;
    QDateTime at;
    QString error;
    QString stack;
    bool fatal = false;
    Json context = Json::object();
};

Json crashReportToJson(const CrashReport& report);

// Turns errors into crash reports: the newest 50 kept in memory, each written to its own file, which
// stays when the report leaves the memory list.
class DesktopCrashReporter {
public:
    static constexpr std::size_t reportLimit = 50;

    DesktopCrashReporter(const SafeFileIo& files, const NativePathResolver& paths, const Clock& clock = Clock::system())
        : files_(files), paths_(paths), clock_(clock) {}

    // Never fails: a report whose file cannot be written is said on the console and kept in memory.
    void recordError(const QString& error, const QString& stackTrace);

    // Newest first.
    const std::deque<CrashReport>& reports() const { return reports_; }

    // Where the report's file goes, with the separator the crash folder already uses; none while the
    // folders are unknown, when reports live in memory only.
    std::optional<QString> reportPath(const QString& id) const;

private:
    const SafeFileIo& files_;
    const NativePathResolver& paths_;
    const Clock& clock_;
    std::deque<CrashReport> reports_;
    // "crash folder not available" has been written.
    bool toldNoFolder_ = false;
};

} // namespace morvik
