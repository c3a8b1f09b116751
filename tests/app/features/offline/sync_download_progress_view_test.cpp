/*
 * Feeds hand-made progress records to the download progress view and reads back what it shows
 * through its child widgets, found by object name. The first test runs a table of
 * single-collection states, each against a fresh view, and compares the collection's label text
 * and the bar's value. The second keeps one view and changes its progress, to check how the
 * summary line moves between running, finished and no download.
 */
#include "app/features/offline/presentation/sync_download_progress_view.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

namespace morvik {
namespace {

using S = CollectionDownloadState;

// With no total given the collection counts as not yet counted. With lowerBound set the total is
// only a floor, which the view words as "more than".
CollectionDownloadProgress attendance(S state, qint64 done, std::optional<qint64> total = std::nullopt,
                                      bool lowerBound = false) {
    return {.collection = "attendance", .state = state, .done = done, .total = total, .totalIsLowerBound = lowerBound};
}

TEST(SyncDownloadProgressView, SaysWhatIsKnownOfEachCollectionsTotalAndNeverMakesOneUp) {
    const struct {
        const char* name;
        CollectionDownloadProgress progress;
        QString text;
        // Expected bar position in thousandths, cut to a whole number: 84,200 of 200,000 gives
        // 421. Without a total it stays at 0, and a completed collection shows 1000 even for 0 of
        // 0, where there is nothing to divide.
        int bar;
    } cases[] = {
        {"not yet begun", attendance(S::waiting, 0), "Waiting", 0},
        {"being counted", attendance(S::running, 0), "Counting the documents", 0},
        {"counted", attendance(S::running, 84200, 200000), "84,200 of 200,000", 421},
        {"counted up to a run's worth", attendance(S::running, 4000, 10000, true), "4,000 of more than 10,000", 400},
        {"left for the next run", attendance(S::continuing, 10000, 10000, true),
         "10,000 of more than 10,000, the rest in the next run", 1000},
        {"not countable",
         [] {
             auto p = attendance(S::running, 600);
             p.countError = "permission-denied: Missing or insufficient permissions.";
             return p;
         }(),
         "600 read; the total could not be counted: permission-denied: Missing or insufficient permissions.", 0},
        {"done", attendance(S::completed, 200000, 200000), "200,000 of 200,000, done", 1000},
        {"nothing new", attendance(S::completed, 0, 0), "Up to date, nothing new", 1000},
        {"failed",
         [] {
             // 400 of 450 is 888.9 thousandths, so the expected 888 pins rounding down.
             auto p = attendance(S::failed, 400, 450);
             p.error = "unavailable: The server cannot be reached";
             return p;
         }(),
         "400 of 450, failed: unavailable: The server cannot be reached", 888},
        {"resumed",
         [] {
             auto p = attendance(S::running, 2400, 200000);
             p.resumedAt = 2000;
             return p;
         }(),
         "2,400 of 200,000\nResumed from its checkpoint after 2,000 documents", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDownloadProgressView view;
        view.setProgress({.collections = {c.progress}}, true);
        const auto* text = view.findChild<QLabel*>("download:attendance");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(view.findChild<QProgressBar*>()->value(), c.bar);
    }
}

TEST(SyncDownloadProgressView, TellsARunningDownloadFromTheLastAndNoDownloadAtAll) {
    SyncDownloadProgressView view;
    const auto summary = [&] { return view.findChild<QLabel*>("downloadSummary")->text(); };
    EXPECT_EQ(summary(), SyncDownloadProgressView::noDownloadText);

    // The summary adds the done counts over the collections, running and completed alike: 1,200 +
    // 300 = 1,500.
    const SyncDownloadProgress progress{
        .collections = {attendance(S::running, 1200, 200000),
                        {.collection = "students", .state = S::completed, .done = 300, .total = 300}}};
    view.setProgress(progress, true);
    EXPECT_EQ(summary(), "Download in progress: 1,500 documents read");
    view.setProgress(progress, false);
    EXPECT_EQ(summary(), "Last download: 1,500 documents read");
    view.setProgress({}, false);
    EXPECT_EQ(summary(), SyncDownloadProgressView::noDownloadText);
    // The label of a collection that has left the progress may still exist, so the check is on
    // visibility. isVisibleTo gives an answer although the view itself is never shown.
    EXPECT_FALSE(view.findChild<QLabel*>("download:attendance")->isVisibleTo(&view));
}

} // namespace
} // namespace morvik
