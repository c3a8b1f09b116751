/*
 * Drives the notification center from enqueue to history, along with the service that shows each
 * notification natively or as a console line. Queued notifications leave one at a time with a
 * pause between them, while immediate ones and errors skip the queue; delivered ones enter a
 * history that is also stored as JSON. The fixture uses a manual scheduler tied to a manual clock,
 * so no test waits for real pauses and delivery times are exact. The service is initialised before
 * the center, and both before a test body begins. The last tests use the service alone.
 */
#include "app/core/desktop/desktop_notification_center.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_notification_service.h"

#include "desktop_test_support.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include "morvik/platform/desktop_notifications_plugin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::DesktopStorage;
using testing::drainEvents;
using testing::TemporaryFolder;

// The desktop notifications plugin as a test wants it to answer.
class FakeNotificationsPlugin final : public DesktopNotificationsPlugin {
public:
    // With fails, initialize() returns a future that holds an exception, so the error reaches the
    // service when it reads the result and not as a throw from the call.
    enum class Answer { yes, no, fails };
    explicit FakeNotificationsPlugin(Answer answer, bool showFails = false) : answer_(answer), showFails_(showFails) {}

    QFuture<bool> initialize() override {
        if (answer_ == Answer::fails)
            return QtFuture::makeExceptionalFuture<bool>(std::make_exception_ptr(std::runtime_error("no app id")));
        return QtFuture::makeReadyFuture(answer_ == Answer::yes);
    }
    QFuture<void> show(int id, const QString& title, const QString& body) override {
        if (showFails_)
            return QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(std::runtime_error("toast refused")));
        // Recorded as id, title and body in one text, such as "1 Saved: ok", so a single
        // comparison covers the order, the ids and the wording.
        shown.push_back(QString::number(id) + ' ' + title + ": " + body);
        return QtFuture::makeReadyFuture();
    }

    QStringList shown;

private:
    Answer answer_;
    bool showFails_;
};

// Events are run until the future is done, because result() on an unfinished future blocks the
// thread without running its event loop. If the future holds an exception, result() throws it into
// the test.
template <class T> T finished(QFuture<T> future) {
    EXPECT_TRUE(testing::processEventsUntil([&] { return future.isFinished(); }));
    return future.result();
}

class NotificationCenterTest : public ::testing::Test {
protected:
    // The default answer is no, so tests built on this fixture get the console fallback unless
    // they make their own service.
    explicit NotificationCenterTest(FakeNotificationsPlugin::Answer answer = FakeNotificationsPlugin::Answer::no)
        : plugin(std::make_shared<FakeNotificationsPlugin>(answer)), service(plugin) {
        testing::processEventsUntil([future = service.initialize()] { return future.isFinished(); });
        center.initialize();
    }

    // Lets deliveries and the 80 ms pauses run until the drain has nothing left to deliver.
    void drainQueue() {
        // Each round waits briefly for the drain to ask for its next pause, then moves time
        // forward by exactly that pause. When no pause turns up within the wait, the drain has
        // ended, either because the queue is empty or because a delivery failed.
        while (testing::processEventsUntil([&] { return delays.pendingCount() > 0; }, 50))
            delays.advance(DesktopNotificationCenter::deliveryPause);
    }
    QStringList historyTitles() const {
        QStringList titles;
        for (const auto& n : center.history())
            titles << n.title;
        return titles;
    }

    TemporaryFolder root;
    DesktopStorage desktop{root.path()};
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    // Holds the clock's address so that advancing a delay moves the clock too. The delivery times
    // checked below depend on this, and the clock must be declared first.
    ManualDelayScheduler delays{&clock};
    std::shared_ptr<FakeNotificationsPlugin> plugin;
    DesktopNotificationService service;
    DesktopNotificationCenter center{service, desktop.preferences, desktop.storage, delays, clock};
};

struct CategoryCase {
    const char* name;
    const char* category;
    std::vector<std::pair<const char*, bool>> preferences;
    std::optional<QString> delivered; // the category delivered, none when dropped

    friend void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the shared fixture with a table row, so each category case starts with its own empty
// folder, preferences and history.
class NotificationCategories : public NotificationCenterTest, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(NotificationCategories, AreNormalisedAndGated) {
    const auto& c = GetParam();
    for (const auto& [key, value] : c.preferences)
        ASSERT_TRUE(desktop.preferences.setBool(key, value));

    // Enqueueing succeeds for dropped categories as well: a notification turned off by preference
    // is not an error to the caller. Only the history shows whether it was delivered.
    EXPECT_TRUE(finished(center.enqueue("Title", "Body", c.category)));
    drainQueue();

    const auto history = center.history();
    ASSERT_EQ(history.size(), c.delivered ? 1u : 0u);
    if (c.delivered) {
        EXPECT_EQ(history[0].category, *c.delivered);
    }
}

// Categories are put in lower case and some words are mapped before the result is stored: "Backup"
// and "export" both become "success", "Reminder" becomes "attendance", and "Holiday" merely
// becomes "holiday". Switching reminders off drops "exam" but not "holiday", which is no reminder
// category, while notifications.enabled set to false drops even unknown words.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationCategories,
    ::testing::Values(
        CategoryCase{"Backup reads as success", "Backup", {}, "success"},
        CategoryCase{"Reminder reads as attendance", "Reminder", {}, "attendance"},
        CategoryCase{"an unknown word stays, in lower case", "Holiday", {}, "holiday"},
        CategoryCase{"a fixed category in capitals", "FEES", {}, "fees"},
        CategoryCase{"SYNC with sync notifications off", "SYNC", {{"notifications.sync", false}}, std::nullopt},
        CategoryCase{"sync with sync notifications on", "Sync", {}, "sync"},
        CategoryCase{
            "reminders off drop the reminder categories", "exam", {{"notifications.reminders", false}}, std::nullopt},
        CategoryCase{"reminders off keep other words", "Holiday", {{"notifications.reminders", false}}, "holiday"},
        CategoryCase{"backup notifications off still let success through while enabled",
                     "export",
                     {{"notifications.backup", false}},
                     "success"},
        CategoryCase{"everything off: Backup", "Backup", {{"notifications.enabled", false}}, std::nullopt},
        CategoryCase{"everything off: Holiday", "Holiday", {{"notifications.enabled", false}}, std::nullopt}));

TEST_F(NotificationCenterTest, DeliversQueuedNotificationsEightyMillisecondsApart) {
    // Taken before anything is queued. The first delivery needs no pause and so carries this very
    // time; two pauses of 80 ms put the others at 80 and 160.
    const QDateTime began = clock.now();
    for (const char* title : {"one", "two", "three"})
        EXPECT_TRUE(finished(center.enqueue(title, "b", "fees")));
    drainQueue();

    const auto history = center.history();
    ASSERT_EQ(history.size(), 3u);
    // History runs from newest to oldest, so index 2 is the first one delivered.
    EXPECT_EQ(historyTitles(), (QStringList{"three", "two", "one"}));
    EXPECT_EQ(history[2].at, began);
    EXPECT_EQ(history[1].at, began.addMSecs(80));
    EXPECT_EQ(history[0].at, began.addMSecs(160));
    EXPECT_EQ(history[0].severity, DesktopNotificationSeverity::info);
}

TEST_F(NotificationCenterTest, QueueKeepsTheNewestHundredWhileADrainIsBusy) {
    // This one leaves the queue before the rest fill it, and the drain then waits, since nothing
    // advances the delays. The 150 that follow pile up against the limit of 100, which leaves 51
    // to 150.
    EXPECT_TRUE(finished(center.enqueue("first", "b", "general")));
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(finished(center.enqueue(QString::number(i), "b", "general")));
    drainQueue();

    const QStringList titles = historyTitles();
    // The 100 that stayed queued plus "first". Index 0 is "150", index 99 is "51" and index 100 is
    // "first".
    ASSERT_EQ(titles.size(), 101);
    EXPECT_EQ(titles.last(), "first");
    EXPECT_EQ(titles[99], "51") << "1 to 50 were dropped";
    EXPECT_EQ(titles.first(), "150");
}

TEST_F(NotificationCenterTest, ErrorsAreDeliveredAtOnceAheadOfTheQueue) {
    for (const char* title : {"q1", "q2", "q3"})
        EXPECT_TRUE(finished(center.enqueue(title, "b", "fees")));
    // While this future is awaited the delays stand still, so the drain cannot get past its pause
    // after q1 and the error is the only other delivery.
    EXPECT_TRUE(finished(center.notifyError("Report failed")));

    const auto history = center.history();
    ASSERT_EQ(history.size(), 2u) << "q1 is out, q2 and q3 still wait";
    EXPECT_EQ(history[0].title, "Error");
    EXPECT_EQ(history[0].body, "Report failed");
    EXPECT_EQ(history[0].category, "error");
    EXPECT_EQ(history[0].severity, DesktopNotificationSeverity::error);
    // Two still queued (q2 and q3) and two delivered but unread (the error and q1).
    EXPECT_EQ(center.pendingCount(), 4);

    drainQueue();
    // The error keeps its place between q1 and q2: it went ahead of the waiting ones without
    // changing their order.
    EXPECT_EQ(historyTitles(), (QStringList{"q3", "q2", "Error", "q1"}));
}

TEST_F(NotificationCenterTest, PendingCountsQueuedAndUnreadDelivered) {
    // The final true asks for immediate delivery, so these four enter the history without using
    // the queue or starting a pause.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(finished(center.enqueue("now", "b", "fees", DesktopNotificationSeverity::info, true)));
    EXPECT_TRUE(finished(center.enqueue("first queued", "b", "fees")));
    drainEvents(); // delivered; the drain now pauses
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(finished(center.enqueue("later", "b", "fees")));

    ASSERT_EQ(center.history().size(), 5u);
    // Three still queued, and five delivered and unread: the four immediate ones and "first
    // queued".
    EXPECT_EQ(center.pendingCount(), 3 + 5);
}

TEST_F(NotificationCenterTest, HistorySurvivesARestartWithTheNewestHundred) {
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(
            finished(center.enqueue(QString::number(i), "b", "fees", DesktopNotificationSeverity::warning, true)));
    // Memory holds all 120 at this point; the cut to 100 applies to what is stored and shows only
    // after reloading.
    ASSERT_EQ(center.history().size(), 120u);

    // A fresh store over the same file, so the second center sees only what reached the disk and
    // nothing kept in memory by the first.
    JsonFilePreferencesStore reopened(root.filePath("preferences.json"));
    NativeStorageProvider storage(*desktop.paths, &reopened);
    storage.initialize();
    DesktopNotificationCenter restarted(service, desktop.preferences, storage, delays, clock);
    restarted.initialize();

    const auto history = restarted.history();
    ASSERT_EQ(history.size(), 100u);
    // Compares the whole entry, so every field that takes part in the comparison has to survive
    // being written as JSON and read back.
    EXPECT_EQ(history.front(), center.history().front());
    // Of 1 to 120 the newest hundred are 21 to 120, so the oldest one restored is "21".
    EXPECT_EQ(history.back().title, "21");
    EXPECT_EQ(history.back().severity, DesktopNotificationSeverity::warning);
    EXPECT_EQ(restarted.pendingCount(), 100);
}

TEST_F(NotificationCenterTest, HistoryKeepsTheNewestThreeHundredInMemory) {
    // Stored in memory only: this test is about the bound, not the disk.
    JsonFilePreferencesStore memoryOnly(root.filePath("memory.json"),
                                        [](const QString&, const QByteArray&) { return FailureOr<void>{}; });
    NativeStorageProvider storage(*desktop.paths, &memoryOnly);
    storage.initialize();
    DesktopNotificationCenter busy(service, desktop.preferences, storage, delays, clock);
    testing::ConsoleCapture console;
    // Ten more than the limit of 300, so "1" to "10" fall out and "11" is the oldest left.
    for (int i = 1; i <= 310; ++i)
        EXPECT_TRUE(finished(busy.enqueue(QString::number(i), "b", "fees", DesktopNotificationSeverity::info, true)));

    const auto history = busy.history();
    ASSERT_EQ(history.size(), 300u);
    EXPECT_EQ(history.front().title, "310");
    EXPECT_EQ(history.back().title, "11");
    // The stored list has its own, smaller limit, counted here while memory still holds 300.
    EXPECT_EQ(storage.getJson(DesktopNotificationCenter::historyKey())->at("items").size(), 100u);
}

TEST_F(NotificationCenterTest, StoredHistoryIsReadTolerantly) {
    // The clock does not move by itself, so an item stored without a time must get exactly this
    // value when it is loaded.
    const QDateTime readAt = clock.now();
    // Of the five entries, "a" lacks most fields and has an unknown severity, "b" has a number as
    // its title, the third is no object, "c" is complete enough and already read, and "d" is
    // dismissed. Only "a" and "c" appear in the history; "a" takes the defaults checked below:
    // category success, severity info, the current time and an empty data object.
    ASSERT_TRUE(desktop.storage.setString(DesktopNotificationCenter::historyKey(), R"({"items": [
        {"id": "a", "title": "No category", "severity": "loud"},
        {"id": "b", "title": 5},
        "not an object",
        {"id": "c", "title": "Read", "read": true, "at": "2024-05-01T08:00:00.000"},
        {"id": "d", "title": "Gone", "dismissed": true}]})"));
    ConsoleCapture console;
    DesktopNotificationCenter loaded(service, desktop.preferences, desktop.storage, delays, clock);
    loaded.initialize();

    const auto history = loaded.history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].category, "success");
    EXPECT_EQ(history[0].severity, DesktopNotificationSeverity::info);
    EXPECT_EQ(history[0].at, readAt);
    EXPECT_EQ(history[0].data, Json::object());
    EXPECT_EQ(history[1].at, QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    EXPECT_EQ(loaded.pendingCount(), 1) << "the read one and the dismissed one do not count";
    // A bad item is reported by list and reason and then passed over, so one broken entry does not
    // cost the user the others.
    EXPECT_GE(console.indexOf("notifications.center.history: item skipped: \"title\" is not a text"), 0);
}

TEST_F(NotificationCenterTest, AHistoryWhoseItemsAreNotAListStartsEmpty) {
    // Valid JSON with the wrong type under "items". Here the list as a whole is unusable, so
    // nothing is loaded and the console message names the list, not an item.
    ASSERT_TRUE(desktop.storage.setJson(DesktopNotificationCenter::historyKey(), Json{{"items", 5}}));
    ConsoleCapture console;
    DesktopNotificationCenter loaded(service, desktop.preferences, desktop.storage, delays, clock);
    loaded.initialize();
    EXPECT_TRUE(loaded.history().empty());
    EXPECT_GE(console.indexOf("Stored list notifications.center.history unreadable"), 0);
}

TEST_F(NotificationCenterTest, ADeliveryErrorEndsTheDrainAndTheNextEnqueueResumesIt) {
    // A store that cannot write: every delivery's storing step fails.
    JsonFilePreferencesStore failing(root.filePath("failing.json"), [](const QString&, const QByteArray&) {
        return FailureOr<void>(ServerFailure("disk full"));
    });
    NativeStorageProvider storage(*desktop.paths, &failing);
    storage.initialize();
    DesktopNotificationCenter broken(service, desktop.preferences, storage, delays, clock);
    ConsoleCapture console;

    // Queueing itself succeeds even though the store cannot write; the error arises later, in the
    // drain, where no caller is waiting for it.
    for (const char* title : {"a", "b", "c"})
        EXPECT_TRUE(finished(broken.enqueue(title, "x", "fees")));
    drainQueue();
    EXPECT_GE(console.indexOf("DesktopNotificationCenter drain stopped: disk full"), 0);
    // "a" is in the history although storing it failed: the entry is added in memory and stays
    // there when the write gives an error.
    EXPECT_EQ(broken.history().size(), 1u);
    EXPECT_EQ(broken.pendingCount(), 1 + 2) << "b and c stay queued";

    console.clear();
    // Queued behind b and c, it restarts the drain but is not delivered itself: the new drain
    // takes b, fails to store it and stops, leaving c and d waiting.
    EXPECT_TRUE(finished(broken.enqueue("d", "x", "fees")));
    drainQueue();
    EXPECT_EQ(broken.history().size(), 2u) << "a new drain delivered b and stopped again";
    EXPECT_EQ(broken.history()[0].title, "b");

    // An immediate delivery has a caller waiting on its future, so the storing error comes back as
    // a failure value and is not just logged.
    const auto immediate = finished(broken.notifyError("boom"));
    ASSERT_FALSE(immediate);
    EXPECT_EQ(immediate.failure().message, "disk full") << "an immediate delivery gives its error to the caller";
}

TEST_F(NotificationCenterTest, WithoutNativeNotificationsEachIsAConsoleLine) {
    ConsoleCapture console;
    EXPECT_TRUE(finished(center.enqueue("Report ready", "fees.pending · 3 rows", "general",
                                        DesktopNotificationSeverity::success, true)));
    EXPECT_FALSE(service.isNativeAvailable());
    EXPECT_EQ(console.lines(), QStringList{"DesktopNotification [success] Report ready: fees.pending · 3 rows"});
    // The service keeps its own record of what was shown, also when the console stood in for a
    // native notification.
    EXPECT_EQ(service.shown().front(), (DesktopNotification{"Report ready", "fees.pending · 3 rows", "success"}));
}

TEST(DesktopNotificationService, ShowsNativelyWithRisingIds) {
    auto plugin = std::make_shared<FakeNotificationsPlugin>(FakeNotificationsPlugin::Answer::yes);
    DesktopNotificationService service(plugin);
    testing::processEventsUntil([future = service.initialize()] { return future.isFinished(); });
    ASSERT_TRUE(service.isNativeAvailable());

    ConsoleCapture console;
    testing::processEventsUntil([f = service.show("Saved", "ok", "success")] { return f.isFinished(); });
    testing::processEventsUntil([f = service.notifyBackupComplete("/b/x.zip")] { return f.isFinished(); });
    // Ids count up from 1 across both ways of showing, so the second notification does not reuse
    // the id of the first.
    EXPECT_EQ(plugin->shown, (QStringList{"1 Saved: ok", "2 Backup complete: /b/x.zip"}));
    // A notification shown natively leaves no console line; that output belongs to the fallback.
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_EQ(service.shown().front().category, "backup");
}

TEST(DesktopNotificationService, FallsBackWhenThePluginFails) {
    ConsoleCapture console;
    DesktopNotificationService failingInit(
        std::make_shared<FakeNotificationsPlugin>(FakeNotificationsPlugin::Answer::fails));
    testing::processEventsUntil([future = failingInit.initialize()] { return future.isFinished(); });
    EXPECT_FALSE(failingInit.isNativeAvailable());
    const auto fallback = console.indexOf("DesktopNotificationService init fallback: no app id\n");
    EXPECT_GE(fallback, 0) << console.lines().join('\n').toStdString();

    // Here initialisation succeeds and only show() fails, so the service regards native
    // notifications as available and must fall back for the single call.
    auto refusing = std::make_shared<FakeNotificationsPlugin>(FakeNotificationsPlugin::Answer::yes, true);
    DesktopNotificationService failingShow(refusing);
    testing::processEventsUntil([future = failingShow.initialize()] { return future.isFinished(); });
    // Removes the output of the first service, since the next check compares the complete list of
    // lines.
    console.clear();
    testing::processEventsUntil([f = failingShow.show("Saved", "ok", "success")] { return f.isFinished(); });
    EXPECT_EQ(console.lines(), QStringList{"Native notification failed, using fallback: toast refused"});
    EXPECT_EQ(failingShow.shown().size(), 1u) << "still recorded";
}

TEST(DesktopNotificationService, KeepsTheNewestTwoHundred) {
    ConsoleCapture console;
    DesktopNotificationService service(nullptr);
    // The futures are dropped without running any events, so the record checked below has to be
    // filled during the call to show() itself. The service has no plugin and is not initialised
    // here.
    for (int i = 1; i <= 210; ++i)
        (void)service.show(QString::number(i), "b", "fees");
    ASSERT_EQ(service.shown().size(), 200u);
    EXPECT_EQ(service.shown().front().title, "210");
    // 210 shown with a limit of 200 leaves 11 to 210, newest first.
    EXPECT_EQ(service.shown().back().title, "11");
}

} // namespace
} // namespace morvik
