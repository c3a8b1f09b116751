/*
 * Checks a feed of desktop activity that is held in memory with the newest event first, saved in
 * part to desktop storage and announced on a stream. Calling record adds the event to the feed,
 * stores the newest items as JSON and publishes the event, which listeners receive once the event
 * loop is drained. On initialize the saved items are read back, and unusable ones are skipped with
 * a console message. Times come from a ManualClock, so they can be compared exactly.
 */
#include "app/core/desktop/desktop_activity_center.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::DesktopStorage;
using testing::TemporaryFolder;

class ActivityCenterTest : public ::testing::Test {
protected:
    // Each member is built from the ones above it, so their order matters: the storage needs the
    // folder, and the activity center needs both the storage and the clock.
    TemporaryFolder root;
    DesktopStorage desktop{root.path()};
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    DesktopActivityCenter activity{desktop.storage, clock};
};

TEST_F(ActivityCenterTest, KeepsFiveHundredAndStoresTheNewestHundred) {
    // Of 600 events the feed keeps the last 500, numbers 600 down to 101, and the storage only the
    // last 100, numbers 600 down to 501.
    for (int i = 1; i <= 600; ++i) {
        clock.advanceMs(1);
        ASSERT_TRUE(activity.record(QStringLiteral("Open /dashboard/%1").arg(i), "hr.navigate", "hr", "/dashboard/hr"));
    }

    ASSERT_EQ(activity.feed().size(), 500u);
    EXPECT_EQ(activity.feed().front().summary, "Open /dashboard/600");
    EXPECT_EQ(activity.feed().back().summary, "Open /dashboard/101");

    const auto stored = desktop.storage.getJson(DesktopActivityCenter::feedKey());
    ASSERT_TRUE(stored);
    const Json& items = (*stored)["items"];
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items.front()["summary"], "Open /dashboard/600");
    EXPECT_EQ(items.back()["summary"], "Open /dashboard/501");
    EXPECT_EQ(items.front(), desktopActivityEventToJson(activity.feed().front()));
}

TEST_F(ActivityCenterTest, RecordsEventsWithEmptyDefaultsAndPublishesThem) {
    std::vector<DesktopActivityEvent> published;
    const auto subscription = activity.events().listen([&](const DesktopActivityEvent& e) { published.push_back(e); });

    ASSERT_TRUE(activity.record("Bank export requested", "hr.payroll.export"));
    // The event is already in the feed and saved at this point, but listeners wait for the event
    // loop.
    EXPECT_TRUE(published.empty());
    testing::drainEvents();

    ASSERT_EQ(published.size(), 1u);
    const auto& event = published[0];
    EXPECT_EQ(event, activity.feed().front());
    EXPECT_EQ(event.type, "hr.payroll.export");
    EXPECT_EQ(event.at, clock.now());
    EXPECT_EQ(event.actor, "");
    EXPECT_EQ(event.entityType, "");
    EXPECT_EQ(event.entityId, "");
    EXPECT_EQ(event.details, Json::object());
    const auto stored = desktop.storage.getJson(DesktopActivityCenter::feedKey());
    EXPECT_EQ((*stored)["items"][0], (Json{{"id", toStd(event.id)},
                                           {"type", "hr.payroll.export"},
                                           {"summary", "Bank export requested"},
                                           {"at", "2024-06-01T09:00:00.000"},
                                           {"actor", ""},
                                           {"entityType", ""},
                                           {"entityId", ""},
                                           {"details", Json::object()}}));
}

TEST_F(ActivityCenterTest, LoadsTheStoredFeedTolerantly) {
    // Item 1 has an unreadable time and is kept. Item 2 has a list where the summary should be and
    // is skipped. Item 3 lacks its summary altogether and loads with an empty one: a missing text
    // is accepted, a wrong type is not.
    ASSERT_TRUE(desktop.storage.setString(DesktopActivityCenter::feedKey(), R"json({"items": [
        {"id": "1", "type": "report.generated", "summary": "Report fees.pending (3 rows)", "at": "yesterday",
         "details": {"rows": 3}},
        {"id": "2", "summary": ["not", "text"]},
        {"id": "3", "at": "2024-05-31T17:30:00.000"}]})json"));
    testing::ConsoleCapture console;
    // Moves the clock off the fixture's start, so the time given to item 1 has to be 09:00:30.
    clock.advanceSeconds(30);
    DesktopActivityCenter loaded(desktop.storage, clock);
    loaded.initialize();

    ASSERT_EQ(loaded.feed().size(), 2u);
    EXPECT_EQ(loaded.feed()[0].at, clock.now()) << "an unreadable time reads as the time of loading";
    EXPECT_EQ(loaded.feed()[0].details, (Json{{"rows", 3}}));
    EXPECT_EQ(loaded.feed()[1].summary, "");
    EXPECT_EQ(loaded.feed()[1].at, QDateTime(QDate(2024, 5, 31), QTime(17, 30)));
    EXPECT_GE(console.indexOf("activity.feed: item skipped: \"summary\" is not a text"), 0);
}

TEST_F(ActivityCenterTest, PassesStorageFailuresToTheCaller) {
    JsonFilePreferencesStore failing(root.filePath("failing.json"), [](const QString&, const QByteArray&) {
        return FailureOr<void>(ServerFailure("disk full"));
    });
    NativeStorageProvider storage(*desktop.paths, &failing);
    storage.initialize();
    DesktopActivityCenter broken(storage, clock);

    const auto recorded = broken.record("KPIs: students=0 fees=0", "analytics.kpis");
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.failure().message, "disk full");
    // A failed save is reported but does not undo the change in memory.
    EXPECT_EQ(broken.feed().size(), 1u) << "the event stays in the feed";
}

} // namespace
} // namespace morvik
