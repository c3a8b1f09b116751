#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

enum class DesktopWindowKind { backupProgress, exportProgress, importProgress, printPreview, reports, settings };

// A secondary window of the desktop: at most one record per kind, never closed or removed.
struct DesktopWindowRecord {
    QString id;
    DesktopWindowKind kind = DesktopWindowKind::settings;
    Json payload = Json::object();
    bool isOpen = true;
};

// Marks that the window record of that kind was opened or brought up to date.
struct DesktopWindowEvent {
    DesktopWindowKind kind = DesktopWindowKind::settings;
};

// The records of the desktop's secondary windows; opening one creates the record of its kind or brings the
// existing one up to date.
class DesktopMultiWindowManager {
public:
    // The record of that kind, its payload merged with this one (a key given takes the new value).
    DesktopWindowRecord open(DesktopWindowKind kind, const Json& payload = Json::object());

    DesktopWindowRecord openBackupProgress(const QString& taskId);
    DesktopWindowRecord openExportProgress(const QString& taskId);
    DesktopWindowRecord openImportProgress();
    DesktopWindowRecord openPrintPreview();
    DesktopWindowRecord openReports();
    DesktopWindowRecord openSettings();

    // In creation order.
    const std::vector<DesktopWindowRecord>& records() const { return records_; }
    const BroadcastStream<DesktopWindowEvent>& events() const { return events_; }

private:
    std::vector<DesktopWindowRecord> records_;
    BroadcastStream<DesktopWindowEvent> events_;
};

} // namespace morvik
