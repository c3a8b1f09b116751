// Renders the offline sync dashboard to PNG files, for a person to look at.
// Usage: offline_screenshots <output folder>
//   offline_<state>_<width>_<theme>.png: "download" while a new desk's first download runs (attendance
//   resumed from its checkpoint and counted up to a run's worth, one collection done, one whose count the
//   cloud refused, others waiting) with two queued changes, one of them given up; "idle" before any
//   download, with nothing queued; at 1100 and 600 pixels wide in the light and dark themes.
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/offline/presentation/offline_sync_dashboard_screen.h"
#include "app/features/offline/presentation/offline_sync_providers.h"

#include "support/screenshots.h"

#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// A synchroniser caught in one state: what the dashboard reads, and nothing sent anywhere.
class StillRepository final : public OfflineSyncRepository {
public:
    // Both arguments are taken by value and moved in, so the repository owns its state and shares
    // nothing with the caller.
    StillRepository(OfflineSyncOverview overview, std::vector<SyncQueueItem> items)
        : overview_(std::move(overview)), items_(std::move(items)) {}

    FailureOr<std::vector<SyncQueueItem>> getPendingItems() const override { return items_; }
    FailureOr<OfflineSyncOverview> overview() const override { return overview_; }
    // The callback is dropped and an empty subscription returned: no status change is ever
    // announced, and the screen has only what overview() and getPendingItems() give it.
    Subscription watchStatus(std::function<void(const HybridSyncStatus&)>) const override { return {}; }
    // The future is already finished with a success, so a caller never waits. The id is ignored
    // and items_ stays as it was, which keeps the queue the same after a retry; discardOperation()
    // behaves likewise.
    QFuture<FailureOr<void>> retryOperation(const QString&) override {
        return QtFuture::makeReadyFuture(FailureOr<void>());
    }
    FailureOr<void> discardOperation(const QString&) override { return {}; }

private:
    // Set once by the constructor and changed by no method, so repeated reads give equal copies.
    OfflineSyncOverview overview_;
    std::vector<SyncQueueItem> items_;
};

// The base for the times in the sample data, which are offsets in seconds from it: the last sync
// falls at 08:41 and the two queued changes at 09:31 and 09:36.
const QDateTime shotTime(QDate(2026, 7, 6), QTime(9, 41), Qt::LocalTime);

// Builds the overview in three steps: the collections with something to show, then the untouched
// ones, then the status that takes over the whole list.
OfflineSyncOverview runningDownload() {
    using S = CollectionDownloadState;
    // Each entry shows a different case. Students finished with 2000 of 2000, while teachers
    // finished with nothing to fetch, 0 of 0. Attendance resumed at 8000 and stands at 14200, so
    // 6200 came since; its 18000 is marked as a lower bound, not an exact total. Homework has 600
    // done but no total, only the error from counting.
    SyncDownloadProgress download{
        .collections = {
            {.collection = collections::students, .state = S::completed, .done = 2000, .total = 2000},
            {.collection = collections::teachers, .state = S::completed, .done = 0, .total = 0},
            {.collection = collections::attendance,
             .state = S::running,
             .done = 14200,
             .total = 18000,
             .totalIsLowerBound = true,
             .resumedAt = 8000},
            {.collection = collections::homeworks,
             .state = S::running,
             .done = 600,
             .countError = "unavailable: The server did not answer in time"},
        }};
    // These six carry a name alone and keep the defaults for state and counts. With the four
    // above, the list has ten rows.
    for (const QString& later : {collections::feeStructures, collections::feeLedgers, collections::feePayments,
                                 collections::studentMarks, collections::examinations, collections::settings})
        download.collections.push_back({.collection = later});
    // pendingCount is written by hand and must match the number of rows in queuedChanges(). The
    // download list is moved in here, so it must be complete by this point.
    HybridSyncStatus status{.networkState = HybridNetworkState::syncing,
                            .pendingCount = 2,
                            .lastSyncAt = shotTime.addSecs(-3600),
                            .isRunning = true,
                            .progress = 0.5,
                            .currentPhase = "download",
                            .download = std::move(download)};
    // The successful and failed runs add up to the total, 3 + 1 = 4; keep that sum when changing
    // them.
    SyncStatistics statistics{.totalSyncRuns = 4, .successfulSyncRuns = 3, .failedSyncRuns = 1};
    return {.status = std::move(status), .statistics = statistics};
}

// Two rows that differ in how they failed: q1 has been retried twice and is marked failed, while
// q2 is a dead letter with no retries at all.
std::vector<SyncQueueItem> queuedChanges() {
    return {{.id = "q1",
             .entityType = "attendance",
             .operation = "UPDATE",
             .payloadJson = R"({"id":"att-1","status":"present"})",
             .createdAt = shotTime.addSecs(-600),
             .retryCount = 2,
             .lastError = "Network timeout",
             .status = SyncOperationStatus::failed},
            {.id = "q2",
             .entityType = "student",
             .operation = "INSERT",
             .payloadJson = R"({"id":"st-9","firstName":"Asha","lastName":"Rao"})",
             .createdAt = shotTime.addSecs(-300),
             .retryCount = 0,
             .lastError = "Permission denied",
             .status = SyncOperationStatus::deadLetter}};
}

// Puts one dashboard in a plain window and saves it. dark only goes into the file name; the caller
// must have applied the matching theme already.
bool shoot(const QDir& out, const char* state, OfflineSyncOverview overview, std::vector<SyncQueueItem> items,
           int width, bool dark) {
    // The provider's lambda holds a shared pointer to the repository, so it lives as long as the
    // override does. The window is declared after the container and is destroyed before it, taking
    // the dashboard along.
    auto repository = std::make_shared<StillRepository>(std::move(overview), std::move(items));
    ProviderContainer container{{offlineSyncRepositoryProvider.overrideWith(
        [repository](Ref&) -> std::shared_ptr<OfflineSyncRepository> { return repository; })}};
    QWidget window;
    // The window fills itself with the palette's background colour, and the zero margins below let
    // the dashboard reach its edges.
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout gives the new screen to the window as its parent, which deletes it; no other
    // owner is needed.
    layout->addWidget(new OfflineSyncDashboardScreen(container));
    window.resize(width, 820);
    window.show();
    return saveScreenshot(window, out.filePath(QStringLiteral("offline_%1_%2_%3.png")
                                                   .arg(QString::fromLatin1(state))
                                                   .arg(width)
                                                   .arg(dark ? "dark" : "light")));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    bool ok = true;
    for (const bool dark : {false, true}) {
        // Applied before shoot() builds its window, once for both widths.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1100, 600}) {
            // shoot() consumes what it is given, so the sample data is built again for each call.
            // Two themes, two widths and two states make eight pictures, such as
            // offline_download_1100_light.png.
            ok &= shoot(*outputFolder, "download", runningDownload(), queuedChanges(), width, dark);
            // A default overview and an empty list stand for a desk that has not downloaded or
            // queued anything.
            OfflineSyncOverview idle;
            ok &= shoot(*outputFolder, "idle", idle, {}, width, dark);
        }
    }
    return ok ? 0 : 1;
}
