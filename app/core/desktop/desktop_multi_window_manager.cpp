/*
 * Keeps window records in a vector and lets open alone create, merge and announce them; the named
 * methods only choose the kind and the payload. Callers receive a copy of the record, so a later
 * merge does not show in a record they already hold.
 */
#include "app/core/desktop/desktop_multi_window_manager.h"

#include "app/core/utils/uuid.h"

#include <algorithm>

namespace morvik {

namespace {

Json taskPayload(const QString& taskId) {
    return Json{{"taskId", toStd(taskId)}};
}

} // namespace

DesktopWindowRecord DesktopMultiWindowManager::open(DesktopWindowKind kind, const Json& payload) {
    auto record = std::find_if(records_.begin(), records_.end(),
                               [kind](const DesktopWindowRecord& existing) { return existing.kind == kind; });
    if (record != records_.end()) {
        // Keys not given keep their old value, and the default empty payload changes nothing.
        for (const auto& [key, value] : payload.items())
            record->payload[key] = value;
    } else {
        // A payload that is not an object becomes an empty one, because later merges set values by
        // key.
        records_.push_back({newUuidV4(), kind, payload.is_object() ? payload : Json::object(), true});
        // The push may have moved the vector's storage, so the iterator is taken again.
        record = std::prev(records_.end());
    }
    // Published after the change, so a listener that reads records() finds the new state.
    events_.publish({kind});
    return *record;
}

DesktopWindowRecord DesktopMultiWindowManager::openBackupProgress(const QString& taskId) {
    return open(DesktopWindowKind::backupProgress, taskPayload(taskId));
}

DesktopWindowRecord DesktopMultiWindowManager::openExportProgress(const QString& taskId) {
    return open(DesktopWindowKind::exportProgress, taskPayload(taskId));
}

DesktopWindowRecord DesktopMultiWindowManager::openImportProgress() {
    return open(DesktopWindowKind::importProgress, taskPayload(QStringLiteral("palette")));
}

DesktopWindowRecord DesktopMultiWindowManager::openPrintPreview() {
    return open(DesktopWindowKind::printPreview);
}

DesktopWindowRecord DesktopMultiWindowManager::openReports() {
    return open(DesktopWindowKind::reports);
}

DesktopWindowRecord DesktopMultiWindowManager::openSettings() {
    return open(DesktopWindowKind::settings);
}

} // namespace morvik
