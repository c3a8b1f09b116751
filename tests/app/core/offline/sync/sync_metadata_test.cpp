/*
 * Checks the bookkeeping kept beside synced data: download checkpoints, the sync log, run
 * counters, the device id, and the sorting of error texts into failure kinds. The first four share
 * the syncMeta entity type and are told apart by row id and kind, so several tests read raw rows
 * as well as the typed results. Time comes from a manual clock that moves only when a test
 * advances it, which makes exact timestamps and durations comparable. Most cases use an in-memory
 * database, while the restart case reopens a file-backed one over the same folder.
 */
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_failure_classification.h"
#include "app/core/offline/sync/sync_observability.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <ostream>

namespace morvik {
namespace {

using testing::TemporaryFolder;

const QDateTime metadataStart(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);

// The member order matters: db is built from a store that receives clock, so clock has to be
// initialised first. GoogleTest creates a new fixture for each test, so rows, time and the id
// counter start afresh.
class SyncMetadataTest : public ::testing::Test {
protected:
    ManualClock clock{metadataStart};
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock));
    int nextId = 0;
    // Pads the counter to four decimal digits, so the first id is 0001 and the five hundredth is
    // 0500. Tests depend on this exact sequence to name rows and to notice an extra id being
    // drawn. The lambda captures this, so it must not outlive the fixture.
    std::function<QString()> ids = [this] { return QStringLiteral("%1").arg(++nextId, 4, 10, QChar(u'0')); };
};

// Walks one checkpoint through progress, failure, resumption and completion. Note the argument
// order: get takes the school first, while the mark calls take it last.
TEST_F(SyncMetadataTest, CheckpointsRecordProgressCompletionAndFailure) {
    SyncCheckpointStore checkpoints(db, clock);
    EXPECT_FALSE(checkpoints.get("s1", "students"));
    const QDateTime seen = metadataStart.addSecs(-60);
    ASSERT_TRUE(checkpoints.markProgress("students", QString("doc-200"), seen, 1, "s1"));
    ASSERT_TRUE(checkpoints.markFailed("students", "permission-denied", "s1"));

    // The failure adds only its error: cursor, time and page still come from the earlier progress
    // call, so a retry can resume at doc-200.
    auto failed = checkpoints.get("s1", "students").value();
    EXPECT_EQ(failed.cursor, "doc-200");
    EXPECT_EQ(failed.lastModifiedAt, seen);
    EXPECT_EQ(failed.page, 1);
    EXPECT_FALSE(failed.completed);
    EXPECT_EQ(failed.lastError, "permission-denied");

    clock.advanceSeconds(5);
    ASSERT_TRUE(checkpoints.markProgress("students", QString("doc-400"), std::nullopt, 2, "s1"));
    auto resumed = checkpoints.get("s1", "students").value();
    EXPECT_EQ(resumed.lastModifiedAt, seen) << "kept when no newer time is given";
    // Fresh progress clears the previous error, so a resumed download no longer reads as failed.
    EXPECT_FALSE(resumed.lastError);
    EXPECT_EQ(resumed.updatedAt, clock.now());
    SyncCheckpoint readingTheLog = resumed;
    readingTheLog.deletionsSince = seen.addSecs(-60);
    ASSERT_TRUE(checkpoints.save(readingTheLog));
    ASSERT_TRUE(checkpoints.markFailed("students", "unavailable", "s1"));
    EXPECT_EQ(checkpoints.get("s1", "students").value().deletionsSince, seen.addSecs(-60))
        << "an unfinished download keeps where it reads the deletion log from";

    ASSERT_TRUE(checkpoints.markComplete("students", metadataStart, "s1"));
    // The row id joins the school and the collection, which keeps schools apart: s2 still has no
    // checkpoint below. Completion resets the cursor to null and the page to 0, so the next
    // download does not resume from a stale position.
    const Json row = db.getById(LocalEntityType::syncMeta, "checkpoint_s1_students").value();
    EXPECT_EQ(row["kind"], "sync_checkpoint");
    EXPECT_TRUE(row["cursor"].is_null());
    EXPECT_EQ(row["page"], 0);
    EXPECT_EQ(row["completed"], true);
    EXPECT_EQ(row["lastModifiedAt"], "2026-05-01T08:00:00.000");
    EXPECT_TRUE(row["deletionsSince"].is_null()) << "a finished download reads the log from its time";
    EXPECT_FALSE(checkpoints.get("s2", "students"));
}

TEST_F(SyncMetadataTest, TheLogKeepsTheNewest500EntriesAndNothingElseIsTrimmed) {
    SyncLogStore log(db, clock, ids);
    // A row of another kind in the same entity type; trimming the log must neither count nor
    // remove it.
    ASSERT_TRUE(db.put(LocalEntityType::syncMeta, {{"id", "other"}, {"kind", "sync_checkpoint"}}));
    ASSERT_TRUE(db.put(LocalEntityType::syncMeta,
                       {{"id", "log_unreadable"}, {"kind", "sync_log"}, {"level", "loud"}, {"timestamp", "soon"}}));
    for (int i = 0; i < 500; ++i) {
        // Gives each entry its own millisecond, so which one is oldest never depends on how ties
        // are broken.
        clock.advanceMs(1);
        SyncLogFields fields;
        fields.level = SyncLogLevel::warning;
        fields.entityType = "student";
        ASSERT_TRUE(log.append("sync.upload_failed", QStringLiteral("failure %1").arg(i), fields));
    }
    // The unreadable row counts as written now, after every other entry, so it stays longest.
    auto entries = log.entries();
    // The unreadable row plus 500 appended ones make 501, one over the limit. The oldest, failure
    // 0, is dropped, so the list, oldest first, begins with failure 1.
    ASSERT_EQ(entries.size(), 500u);
    EXPECT_EQ(entries.front().message, "failure 1");
    EXPECT_EQ(entries.back().id, "log_unreadable");
    EXPECT_EQ(entries.back().level, SyncLogLevel::info);
    EXPECT_TRUE(db.getById(LocalEntityType::syncMeta, "other"));

    // The last append, failure 499, drew id 0500. Fields the caller left unset are still written:
    // an empty school, a null duration and an empty details object.
    const Json row = db.getById(LocalEntityType::syncMeta, "log_0500").value();
    EXPECT_EQ(row["level"], "warning");
    EXPECT_EQ(row["updatedAt"], row["timestamp"]);
    EXPECT_EQ(row["schoolId"], "");
    EXPECT_TRUE(row["durationMs"].is_null());
    EXPECT_EQ(row["details"], Json::object());
}

TEST_F(SyncMetadataTest, ARunsCountersAddToTheLifetimeOnesAndAreLogged) {
    SyncObservability observability(db, clock, ids);
    observability.beginRun();
    observability.session().uploadsAttempted += 3;
    observability.session().uploadsSucceeded += 2;
    observability.session().uploadsFailed += 1;
    // Progress is a fraction capped at 1, so 1.7 is reported as 1.0.
    observability.setProgress("download", 1.7);
    EXPECT_EQ(observability.statistics().progress, 1.0);
    clock.advanceMs(1500);
    ASSERT_TRUE(observability.endRun(false, QString("offline")));

    // The run's counters are now in the lifetime totals, and its duration is the 1500 ms the clock
    // moved between beginRun and endRun. A failed run leaves the last successful time unset.
    const auto statistics = observability.statistics();
    EXPECT_EQ(statistics.currentPhase, "failed");
    EXPECT_EQ(statistics.failedSyncRuns, 1);
    EXPECT_EQ(statistics.lifetime.uploadsFailed, 1);
    EXPECT_EQ(statistics.lastSyncDuration, std::chrono::milliseconds(1500));
    EXPECT_FALSE(statistics.lastSuccessfulSyncAt);
    const auto entry = observability.log().entries().back();
    EXPECT_EQ(entry.event, "sync.failed");
    EXPECT_EQ(entry.level, SyncLogLevel::error);
    EXPECT_EQ(entry.message, "offline");
    EXPECT_EQ(entry.durationMs, 1500);
    EXPECT_EQ(entry.details["uploadsAttempted"], 3);

    observability.beginRun();
    // beginRun empties the session counters but keeps the lifetime ones, so two runs of 3 attempts
    // give 6 below. Without the reset the first run would be counted twice.
    EXPECT_EQ(observability.session(), SyncMetrics{});
    observability.session().uploadsAttempted += 3;
    ASSERT_TRUE(observability.endRun(true));
    EXPECT_EQ(observability.lifetime().uploadsAttempted, 6);
    EXPECT_EQ(observability.statistics().lastSuccessfulSyncAt, clock.now());
    EXPECT_EQ(observability.statistics().progress, 1.0);
    EXPECT_EQ(observability.log().entries().back().event, "sync.completed");
}

TEST(SyncMetadataRestart, LifetimeCountersAndTheDeviceIdSurviveARestart) {
    TemporaryFolder folder;
    ManualClock clock(metadataStart);
    JsonFilePreferencesStore preferences(folder.filePath("preferences.json"));
    // Each call opens a new database over the same v1 folder, standing in for a program start. The
    // blocks below end before the next call, so two databases never hold the folder at once.
    const auto openStore = [&] {
        auto db = std::make_unique<LocalDatabase>(std::make_unique<FileLocalDatabase>(folder.filePath("v1"), clock));
        db->initialize();
        return db;
    };
    QString deviceId;
    {
        auto db = openStore();
        SyncObservability observability(*db, clock);
        observability.beginRun();
        observability.session().downloadsSucceeded = 12;
        clock.advanceMs(250);
        ASSERT_TRUE(observability.endRun(true));
        DeviceIdentity identity(*db, &preferences, clock);
        deviceId = identity.getDeviceId().value();
        EXPECT_EQ(preferences.getString("hybrid_device_id"), deviceId);
    }
    {
        auto db = openStore();
        SyncObservability observability(*db, clock);
        // Only the lifetime totals and run statistics come back from disk; the session counters
        // start empty. The clock has not moved since the first run ended, so its success time
        // still equals now.
        observability.loadPersisted();
        const auto statistics = observability.statistics();
        EXPECT_EQ(statistics.lifetime.downloadsSucceeded, 12);
        EXPECT_EQ(statistics.session, SyncMetrics{});
        EXPECT_EQ(statistics.totalSyncRuns, 1);
        EXPECT_EQ(statistics.successfulSyncRuns, 1);
        EXPECT_EQ(statistics.lastSuccessfulSyncAt, clock.now());
        EXPECT_EQ(statistics.lastSyncDuration, std::chrono::milliseconds(250));
        const Json map = syncStatisticsToJson(statistics);
        EXPECT_EQ(map["lastSyncDurationMs"], 250);
        EXPECT_EQ(map["lifetime"]["downloadsSucceeded"], 12);
        EXPECT_EQ(DeviceIdentity(*db, &preferences, clock).getDeviceId().value(), deviceId);
    }
    // Removes the database's copy of the device id, leaving the preference as the only source.
    ASSERT_TRUE(QFile::remove(folder.filePath("v1/syncMeta.json")));
    {
        auto db = openStore();
        // If the generator ran, the id would be its text instead of the earlier one. The recovered
        // id is also written back to the database row.
        DeviceIdentity identity(*db, &preferences, clock, [] { return QStringLiteral("never used"); });
        EXPECT_EQ(identity.getDeviceId().value(), deviceId) << "taken from the preference";
        EXPECT_EQ(db->getById(LocalEntityType::syncMeta, "device_identity").value()["deviceId"], toStd(deviceId));
    }
}

TEST_F(SyncMetadataTest, ANewDeviceIdIsMadeOnceWithoutPreferences) {
    DeviceIdentity identity(db, nullptr, clock, ids);
    EXPECT_EQ(identity.getDeviceId().value(), "0001");
    EXPECT_EQ(identity.getDeviceId().value(), "0001");
    // A second instance finds the stored id; had it drawn a new one, the result would be 0002.
    EXPECT_EQ(DeviceIdentity(db, nullptr, clock, ids).getDeviceId().value(), "0001");
}

struct ClassificationCase {
    const char* error;
    SyncFailureKind kind;

    // GoogleTest finds this by argument-dependent lookup and prints the error text for a failing
    // case instead of the struct's raw bytes.
    friend void PrintTo(const ClassificationCase& c, std::ostream* out) { *out << c.error; }
};

class SyncFailureClassification : public ::testing::TestWithParam<ClassificationCase> {};

TEST_P(SyncFailureClassification, TheFirstMatchingRuleDecides) {
    EXPECT_EQ(classifySyncFailure(QString::fromLatin1(GetParam().error)), GetParam().kind);
}

// Several cases pin precedence: not-found alone is temporary but permanent once the text says so,
// and timeout outranks cancelled, which alone is temporary. The upper-case entry shows that case
// is ignored, and the last that unknown text falls back to temporary.
INSTANTIATE_TEST_SUITE_P(Cases, SyncFailureClassification,
                         ::testing::Values(ClassificationCase{"Connection reset by peer", SyncFailureKind::network},
                                           ClassificationCase{"PERMISSION-DENIED: rules", SyncFailureKind::permanent},
                                           ClassificationCase{"invalid-argument: bad path", SyncFailureKind::permanent},
                                           ClassificationCase{"not-found: no document", SyncFailureKind::temporary},
                                           ClassificationCase{"not-found (permanent)", SyncFailureKind::permanent},
                                           ClassificationCase{"unauthenticated: token expired",
                                                              SyncFailureKind::unauthenticated},
                                           ClassificationCase{"aborted: contention", SyncFailureKind::temporary},
                                           ClassificationCase{"cancelled", SyncFailureKind::temporary},
                                           ClassificationCase{"timeout, cancelled", SyncFailureKind::network},
                                           ClassificationCase{"deadline-exceeded", SyncFailureKind::network},
                                           ClassificationCase{"something odd", SyncFailureKind::temporary}));

} // namespace
} // namespace morvik
