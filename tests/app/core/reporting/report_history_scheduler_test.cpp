/*
 * Tests how report history, the scheduler and the designer load lists from desktop storage and,
 * for the first two, write them back. Each test puts JSON text under the storage key of the class,
 * lets the class read it, then checks both the objects in memory and the text left in storage. The
 * shared fixture supplies a temporary folder, storage inside it and a clock moved by hand, so
 * times can be compared exactly. Storage has to be filled before the class first reads it.
 */
#include "app/core/reporting/report_designer.h"
#include "app/core/reporting/report_history.h"
#include "app/core/reporting/report_scheduler.h"

#include "app/core/desktop/desktop_test_support.h"
#include "app/core/utils/date_time_text.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <stdexcept>

namespace morvik {
namespace {

using testing::DesktopStorage;
using testing::TemporaryFolder;

// The number goes into the id so that a test can tell which entries survived and in what order.
// Going through toMap gives the stored form that the history itself reads.
Json historyEntryJson(int n) {
    ReportHistoryEntry entry;
    entry.id = QStringLiteral("rpt_%1_students.list").arg(n);
    entry.definitionId = QStringLiteral("students.list");
    entry.startedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    entry.finishedAt = entry.startedAt;
    return entry.toMap();
}

// Takes raw JSON values rather than entries, so a test can slip in elements of the wrong kind,
// such as a bare number or a string.
QString storedArray(const std::vector<Json>& elements) {
    Json list = Json::array();
    for (const Json& element : elements)
        list.push_back(element);
    return fromStd(list.dump());
}

class ReportStoreTest : public ::testing::Test {
protected:
    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void store(const QString& key, const QString& text) { ASSERT_TRUE(desk.storage.setString(key, text)); }
    // Parsing with exceptions turned off turns unreadable text into a discarded value, so a bad
    // store shows up as a failed expectation and not as a thrown error.
    Json stored(const QString& key) const {
        return Json::parse(toStd(desk.storage.getString(key).value_or(QString())), nullptr, false);
    }

    // The order of these members matters: the storage is opened on the folder's path, so the
    // folder must be built first and is destroyed last.
    TemporaryFolder root;
    DesktopStorage desk{root.path()};
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
};

class ReportHistoryTest : public ReportStoreTest {};

TEST_F(ReportHistoryTest, KeepsTheNewestTwoHundredOfWhatWasStoredAndRecorded) {
    struct Case {
        int stored;
        int loaded;
    };
    // Loading does not trim, so all 250 stored entries come back; the limit of 200 is applied when
    // recording. With 250 stored, the new entry makes 251, the oldest 51 go, and the first one
    // kept is number 51, which is 250 - 199. With 200 stored, only number 0 goes.
    for (const Case c : {Case{200, 200}, Case{250, 250}}) {
        std::vector<Json> entries;
        for (int n = 0; n < c.stored; ++n)
            entries.push_back(historyEntryJson(n));
        store(ReportHistory::storageKey(), storedArray(entries));
        ReportHistory history(desk.storage, clock);
        history.initialize();
        EXPECT_EQ(history.entries().size(), static_cast<std::size_t>(c.loaded));

        ReportHistoryEntry newest;
        newest.id = QStringLiteral("newest");
        ASSERT_TRUE(history.record(newest));
        const Json kept = stored(ReportHistory::storageKey());
        ASSERT_EQ(kept.size(), ReportHistory::maxEntries) << c.stored;
        EXPECT_EQ(kept.back()["id"], "newest");
        EXPECT_EQ(kept.front()["id"], toStd(QStringLiteral("rpt_%1_students.list").arg(c.stored - 199)));
    }
}

TEST_F(ReportHistoryTest, UnreadableStoredTextKeepsWhatWasReadBeforeIt) {
    struct Case {
        const char* name;
        QString text;
        std::size_t loaded;
    };
    // Text where a boolean belongs makes the entry unreadable, although it is still a JSON object.
    Json badEntry = historyEntryJson(9);
    badEntry["success"] = "yes";
    // Two kinds of bad element behave differently. The bare 5 is skipped and reading goes on, but
    // the entry with the wrong type ends the reading, so entries 1 and 2 load and entry 3 behind
    // it does not.
    for (const Case& c :
         {Case{"not JSON", QStringLiteral("{not json"), 0}, Case{"not an array", QStringLiteral("{\"id\": \"x\"}"), 0},
          Case{"a bad third entry",
               storedArray({historyEntryJson(1), 5, historyEntryJson(2), badEntry, historyEntryJson(3)}), 2}}) {
        store(ReportHistory::storageKey(), c.text);
        ReportHistory history(desk.storage, clock);
        history.initialize();
        EXPECT_EQ(history.entries().size(), c.loaded) << c.name;
        // Recording must still work after a bad load. It replaces the stored text with what was
        // loaded plus the new entry, so the unreadable text is gone afterwards.
        ASSERT_TRUE(history.record(ReportHistoryEntry{}));
        EXPECT_EQ(stored(ReportHistory::storageKey()).size(), c.loaded + 1) << c.name;
    }
}

TEST_F(ReportHistoryTest, ARecordedResultCarriesTheRequestAndTheTimes) {
    ReportHistory history(desk.storage, clock);
    ReportRequest request;
    request.definitionId = QStringLiteral("fees.pending");
    request.userId = QStringLiteral("u1");
    request.schoolId = QStringLiteral("s1");
    request.filters.schoolId = QStringLiteral("s1");
    ReportResult result = ReportResult::failure(request.definitionId, ReportOutputFormat::csv, "rpt_1_fees.pending",
                                                QStringLiteral("Permission denied: reports.fees"));
    // Taken before the clock moves on, so that start and finish differ by two seconds and a mix-up
    // of the two would show.
    const QDateTime started = clock.now();
    clock.advanceSeconds(2);
    ASSERT_TRUE(history.recordResult(request, result, started));

    const ReportHistoryEntry& entry = history.entries().back();
    EXPECT_EQ(entry.id, QStringLiteral("rpt_1_fees.pending"));
    EXPECT_EQ(entry.format, ReportOutputFormat::csv);
    EXPECT_FALSE(entry.success);
    EXPECT_EQ(entry.startedAt, started);
    EXPECT_EQ(entry.finishedAt, clock.now());
    EXPECT_EQ(entry.userId, QStringLiteral("u1"));
    EXPECT_EQ(entry.schoolId, QStringLiteral("s1"));
    EXPECT_EQ(entry.message, result.message);
    // The filters are kept as JSON text; parsing them first makes the comparison independent of
    // spacing and key order.
    EXPECT_EQ(Json::parse(toStd(entry.filtersJson)), request.filters.toMap());
}

// A scheduler whose runner records what it ran and answers as the test sets.
class ReportSchedulerTest : public ReportStoreTest {
protected:
    ReportSchedule scheduleOf(const char* id, ReportScheduleCadence cadence, std::optional<QDateTime> nextRunAt,
                              bool enabled = true) {
        ReportSchedule schedule;
        schedule.id = QString::fromLatin1(id);
        schedule.definitionId = QStringLiteral("students.list");
        schedule.cadence = cadence;
        schedule.enabled = enabled;
        schedule.nextRunAt = std::move(nextRunAt);
        return schedule;
    }
    void storeSchedules(const std::vector<ReportSchedule>& schedules) {
        std::vector<Json> elements;
        for (const ReportSchedule& schedule : schedules)
            elements.push_back(schedule.toMap());
        store(ReportScheduler::storageKey(), storedArray(elements));
    }
    // The tick answers through a future, so events are processed until it finishes. Asking for the
    // result earlier would block this thread, and with it the event loop the tick may be waiting
    // for.
    int tick() {
        QFuture<int> ticked = scheduler.tick();
        EXPECT_TRUE(testing::processEventsUntil([&] { return ticked.isFinished(); }));
        return ticked.result();
    }
    // Returns a copy of the schedule as the scheduler holds it in memory, which can differ from
    // the stored one. An unknown id fails the test and gives a default schedule.
    ReportSchedule loaded(const char* id) const {
        for (const ReportSchedule& schedule : scheduler.schedules())
            if (schedule.id == QLatin1String(id)) return schedule;
        ADD_FAILURE() << id;
        return {};
    }

    // Declared ahead of the scheduler because its runner writes to this list and reads the flag
    // below through the captured fixture.
    QStringList ran;
    bool runnerThrows = false;
    ReportScheduler scheduler{[this](const ReportSchedule& schedule) -> QFuture<std::optional<QString>> {
                                  ran << schedule.id;
                                  // Thrown directly from the call, before there is any future, and
                                  // after the id was noted, so the attempt still counts in the
                                  // list.
                                  if (runnerThrows) throw std::runtime_error("queue refused");
                                  return QtFuture::makeReadyFuture(
                                      std::optional<QString>(QStringLiteral("task-") + schedule.id));
                              },
                              desk.storage, clock};
};

TEST_F(ReportSchedulerTest, ADueDailyScheduleRunsOnTheNextTickAndIsStored) {
    const QDateTime yesterdayNine(QDate(2026, 12, 16), QTime(9, 0));
    // Only the first schedule is due. The others each fail one condition: disabled, manual
    // cadence, no next run, or a next run an hour ahead. The scheduler was built before this text
    // was stored, so the tick itself has to pick it up.
    storeSchedules({scheduleOf("daily", ReportScheduleCadence::daily, yesterdayNine),
                    scheduleOf("off", ReportScheduleCadence::daily, yesterdayNine, false),
                    scheduleOf("manual", ReportScheduleCadence::manual, yesterdayNine),
                    scheduleOf("unscheduled", ReportScheduleCadence::daily, std::nullopt),
                    scheduleOf("later", ReportScheduleCadence::daily, clock.now().addSecs(3600))});
    // Moves the time to 10:00:40, which shows that the next run is counted from the tick and not
    // from the missed nine o'clock: it lands on 18 December at 10:00:40.
    clock.advanceSeconds(40);

    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(ran, QStringList{"daily"});
    const ReportSchedule daily = loaded("daily");
    EXPECT_EQ(daily.nextRunAt, clock.now().addSecs(86'400));
    EXPECT_EQ(daily.lastRunAt, clock.now());
    EXPECT_EQ(daily.lastJobId, QStringLiteral("task-daily"));
    const Json stored = this->stored(ReportScheduler::storageKey());
    // The four schedules that did not run must be written back too, in their old places.
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0]["lastJobId"], "task-daily");
    EXPECT_EQ(stored[0]["nextRunAt"], toStd(isoDateTimeText(clock.now().addSecs(86'400))));

    EXPECT_EQ(tick(), 0) << "no longer due";
}

TEST_F(ReportSchedulerTest, AThrowingRunnerPostponesByFiveMinutesAndStoresNothing) {
    storeSchedules({scheduleOf("daily", ReportScheduleCadence::daily, clock.now().addSecs(-60))});
    const auto before = desk.storage.getString(ReportScheduler::storageKey());
    runnerThrows = true;

    EXPECT_EQ(tick(), 0);
    // The retry moves from 9:59 to 10:05, five minutes after the tick. This lives in memory only,
    // as the unchanged stored text below confirms.
    EXPECT_EQ(loaded("daily").nextRunAt, clock.now().addSecs(300));
    EXPECT_FALSE(loaded("daily").lastRunAt);
    EXPECT_EQ(desk.storage.getString(ReportScheduler::storageKey()), before);
}

TEST_F(ReportSchedulerTest, ATickDuringATickReturnsNothingAtOnce) {
    storeSchedules({scheduleOf("daily", ReportScheduleCadence::daily, clock.now().addSecs(-60))});
    QFuture<int> first = scheduler.tick();
    // No events are processed between the two calls, so the first tick is still under way. The
    // second must answer zero without waiting, or the same schedule could be run twice.
    QFuture<int> second = scheduler.tick();
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), 0);
    ASSERT_TRUE(testing::processEventsUntil([&] { return first.isFinished(); }));
    EXPECT_EQ(first.result(), 1);
    EXPECT_EQ(ran, QStringList{"daily"});
}

TEST_F(ReportSchedulerTest, StartingTwiceLeavesOnePeriodicTimer) {
    scheduler.start();
    scheduler.start();
    const auto timers = scheduler.timers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_TRUE(timers.front()->isActive());
    EXPECT_EQ(timers.front()->interval(), 60'000);
    EXPECT_FALSE(timers.front()->isSingleShot());
}

TEST(ReportSchedulerNextRun, FollowsTheCadenceFromTheTickTime) {
    struct Case {
        ReportScheduleCadence cadence;
        QDateTime from;
        QDateTime next;
    };
    // This is 9:00 and 40 seconds, not 9:40. The odd seconds separate the daily and weekly
    // cadences, which keep them, from the monthly one, which drops them.
    const QDateTime nineForty(QDate(2026, 12, 17), QTime(9, 0, 40));
    // A day that the target month lacks rolls over into the next month instead of being cut to its
    // last day. One month after 31 January 2027 is 31 February, three days past the 28th, hence 3
    // March; in leap year 2028 it is 2 March. Likewise 29 February plus a year becomes 1 March
    // 2029.
    for (const Case& c : {
             Case{ReportScheduleCadence::manual, nineForty, nineForty},
             Case{ReportScheduleCadence::daily, nineForty, QDateTime(QDate(2026, 12, 18), QTime(9, 0, 40))},
             Case{ReportScheduleCadence::weekly, nineForty, QDateTime(QDate(2026, 12, 24), QTime(9, 0, 40))},
             Case{ReportScheduleCadence::monthly, nineForty, QDateTime(QDate(2027, 1, 17), QTime(9, 0))},
             Case{ReportScheduleCadence::monthly, QDateTime(QDate(2027, 1, 31), QTime(10, 15, 30)),
                  QDateTime(QDate(2027, 3, 3), QTime(10, 15))},
             Case{ReportScheduleCadence::monthly, QDateTime(QDate(2028, 1, 31), QTime(10, 15, 30)),
                  QDateTime(QDate(2028, 3, 2), QTime(10, 15))},
             Case{ReportScheduleCadence::quarterly, QDateTime(QDate(2026, 11, 15), QTime(8, 0)),
                  QDateTime(QDate(2027, 2, 15), QTime(8, 0))},
             Case{ReportScheduleCadence::yearly, QDateTime(QDate(2028, 2, 29), QTime(7, 30)),
                  QDateTime(QDate(2029, 3, 1), QTime(7, 30))},
         })
        EXPECT_EQ(ReportScheduler::computeNextRun(c.cadence, c.from), c.next)
            << reportScheduleCadenceNames().name(c.cadence).toStdString() << " from "
            << c.from.toString().toStdString();
}

class ReportDesignerTest : public ReportStoreTest {};

TEST_F(ReportDesignerTest, LaterTemplatesReplaceEarlierOnesInPlaceAndBadTextLoadsNothing) {
    // The second "a" takes over the first one's place, ahead of "b", and the plain string is
    // passed over. Template "c" has text where a list belongs, which ends the reading, so "d" is
    // never reached and two templates remain.
    store(ReportDesigner::templatesKey(),
          storedArray({Json{{"id", "a"}, {"name", "first"}}, Json{{"id", "b"}}, "skipped",
                       Json{{"id", "a"}, {"name", "second"}}, Json{{"id", "c"}, {"selectedColumns", "not a list"}},
                       Json{{"id", "d"}}}));
    // Presets have their own key, so their unreadable text leaves the templates untouched.
    store(ReportDesigner::presetsKey(), QStringLiteral("not json"));
    ReportDesigner designer(desk.storage);
    designer.initialize();

    const auto templates = designer.templates();
    ASSERT_EQ(templates.size(), 2u) << "the reading stops at the bad template";
    EXPECT_EQ(templates[0].id, QStringLiteral("a"));
    EXPECT_EQ(templates[0].name, QStringLiteral("second"));
    EXPECT_EQ(templates[1].id, QStringLiteral("b"));
    EXPECT_TRUE(designer.presets().empty());
}

} // namespace
} // namespace morvik
