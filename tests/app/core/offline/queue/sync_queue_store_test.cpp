/*
 * Drives the sync queue store over a memory database and a hand-set clock, following items through
 * enqueueing, uploading, backing off, dead-lettering, requeueing, cancelling and cleanup. A test
 * usually queues items, brings them into a state with the store's marks, and then looks both at
 * what pending hands out and at the stored row. Time moves only when a test moves the clock, so
 * waits can be checked to the second. Changes of one record hold one another back, which is why
 * the helpers differ in whether each item gets a record of its own.
 */
#include "app/core/offline/queue/sync_queue_store.h"

#include "app/core/offline/store/local_database_memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvik {
namespace {

using std::chrono::seconds;

class SyncQueueStoreTest : public ::testing::Test {
protected:
    // The database and the queue are both built on this clock, so it is declared before them, and
    // the queue comes after the database it writes to.
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime)};
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock));
    int nextId = 0;
    // The queue takes the ids of new items from this function, which counts item-1, item-2 and so
    // on, so that no two items share an id.
    SyncQueueStore queue{db, clock, [this] { return QStringLiteral("item-%1").arg(++nextId); }};

    int nextStudent = 0;

    // A change of a student of its own.
    QString enqueue(SyncQueuePriority priority = SyncQueuePriority::change,
                    const std::optional<QString>& key = std::nullopt) {
        // With a new student each time, no item waits for another one's upload, and priority and
        // age alone decide the order.
        const QString student = QStringLiteral("st%1").arg(++nextStudent);
        return queue
            .enqueue(student, "student", SyncQueueOperation::insert, {{"name", "Asha"}}, priority, "school", key)
            .value();
    }
    // Queues a change of a record the test names, for cases where several changes of one record
    // have to meet.
    QString change(const QString& student, SyncQueueOperation operation,
                   SyncQueuePriority priority = SyncQueuePriority::change) {
        const Json payload{{"name", toStd(syncQueueOperationNames.name(operation))}};
        return queue.enqueue(student, "student", operation, payload, priority, "school").value();
    }
    // Reads the row straight from the table, past the filters of pending, so that held, dead and
    // finished items can be looked at too.
    SyncQueueItemModel stored(const QString& id) {
        return syncQueueItemModelFromJson(db.getById(LocalEntityType::syncQueue, id).value(), clock.now()).value();
    }
    QStringList pendingIds() {
        QStringList ids;
        // The result is kept in a variable because a range-for directly over
        // `queue.pending().value()` could outlive the temporary the list comes from.
        const auto items = queue.pending().value();
        for (const auto& item : items)
            ids << item.id;
        return ids;
    }
};

TEST_F(SyncQueueStoreTest, EnqueueWritesAPendingItemWithTheStoreConventions) {
    const QString id = enqueue();
    const Json row = db.getById(LocalEntityType::syncQueue, id).value();
    EXPECT_EQ(row["status"], "pending");
    EXPECT_EQ(row["maxRetries"], 8);
    EXPECT_EQ(row["deviceId"], "");
    EXPECT_EQ(row["createdAt"], "2026-05-01T08:00:00.000");
    // `syncStatus` is not a key of the item's own map; it is added on the way into the table.
    EXPECT_EQ(row["syncStatus"], "pending");
    EXPECT_EQ(queue.count().value(), 1);
}

TEST_F(SyncQueueStoreTest, AnIdempotencyKeyReturnsTheLiveItemUntilItIsDead) {
    const QString first = enqueue(SyncQueuePriority::afterChanges, QString("hr:x"));
    // The helper names a new student on every call, so the shared key alone makes the queue return
    // the first item.
    EXPECT_EQ(enqueue(SyncQueuePriority::afterChanges, QString("hr:x")), first);
    // A failed item waiting for its retry still owns its key.
    ASSERT_TRUE(queue.markRetry(first, "unavailable", SyncFailureKind::network));
    EXPECT_EQ(enqueue(SyncQueuePriority::afterChanges, QString("hr:x")), first);
    ASSERT_TRUE(queue.markCompleted(first));
    EXPECT_EQ(enqueue(SyncQueuePriority::afterChanges, QString("hr:x")), first)
        << "a completed item still in the table counts";
    EXPECT_EQ(queue.allItems().value().size(), 1u);

    // Dead-lettering releases the key, so the same change can be queued again as a new item.
    ASSERT_TRUE(queue.markDeadLetter(first, "denied", SyncFailureKind::permanent));
    const QString second = enqueue(SyncQueuePriority::afterChanges, QString("hr:x"));
    EXPECT_NE(second, first);
    EXPECT_NE(enqueue(SyncQueuePriority::afterChanges), enqueue(SyncQueuePriority::afterChanges))
        << "without a key every change is an item";
}

TEST_F(SyncQueueStoreTest, PendingOrdersByPriorityThenAgeAndWaitsForRetryTimesAndDependencies) {
    const QString oldLow = enqueue(SyncQueuePriority::change);
    clock.advanceSeconds(10);
    const QString newHigh = enqueue(SyncQueuePriority::recordedEntry);
    clock.advanceSeconds(10);
    const QString newLow = enqueue(SyncQueuePriority::change);
    // Priority 2 goes before priority 3 although it was queued later; the two items of priority 3
    // then follow by age.
    EXPECT_EQ(pendingIds(), (QStringList{newHigh, oldLow, newLow}));

    ASSERT_TRUE(queue.markRetry(newHigh, "timeout", SyncFailureKind::network));
    // The first failure waits two seconds. One second later the item is still held back, and after
    // the next it is handed out, so the comparison with the retry time includes equality.
    EXPECT_EQ(stored(newHigh).nextRetryAt, clock.now().addSecs(2));
    clock.advanceSeconds(1);
    EXPECT_FALSE(pendingIds().contains(newHigh));
    clock.advanceSeconds(1);
    EXPECT_TRUE(pendingIds().contains(newHigh)) << "due at that very second";

    auto dependent = stored(newLow);
    // The enqueue helper sets no dependencies, so they are written into the stored row directly.
    dependent.dependsOn = {oldLow, "not-in-the-table"};
    ASSERT_TRUE(db.put(LocalEntityType::syncQueue, syncQueueItemModelToJson(dependent)));
    ASSERT_TRUE(queue.markCompleted(oldLow));
    // The first dependency is completed by now, but an id that is not in the table counts as
    // unmet, so the item keeps waiting until that id is taken off its list.
    EXPECT_FALSE(pendingIds().contains(newLow));
    dependent.dependsOn = {oldLow};
    ASSERT_TRUE(db.put(LocalEntityType::syncQueue, syncQueueItemModelToJson(dependent)));
    EXPECT_TRUE(pendingIds().contains(newLow));
}

TEST_F(SyncQueueStoreTest, FailuresBackOffUntilTheNinthDeadLettersItAsPermanent) {
    const QString id = enqueue();
    // The wait is 2 to the power of the retry count, from 2 seconds after the first failure to 256
    // after the eighth. The clock stands still throughout, so each wait is measured from the same
    // moment.
    for (qint64 wait : {2, 4, 8, 16, 32, 64, 128, 256}) {
        ASSERT_TRUE(queue.markRetry(id, "unavailable", SyncFailureKind::temporary));
        const auto item = stored(id);
        EXPECT_EQ(item.status, SyncOperationStatus::failed);
        EXPECT_EQ(item.nextRetryAt, clock.now().addSecs(wait));
        EXPECT_EQ(item.failureKind, SyncFailureKind::temporary);
    }
    // The retry count has reached the limit of 8, so this failure is not counted or scheduled any
    // more. It is reported as temporary, yet the item is stored as permanent.
    ASSERT_TRUE(queue.markRetry(id, "still unavailable", SyncFailureKind::temporary));
    const auto dead = stored(id);
    EXPECT_EQ(dead.status, SyncOperationStatus::deadLetter);
    EXPECT_EQ(dead.failureKind, SyncFailureKind::permanent);
    EXPECT_EQ(dead.retryCount, 8);
    EXPECT_EQ(dead.lastError, "still unavailable");
    EXPECT_FALSE(dead.nextRetryAt);
    EXPECT_TRUE(pendingIds().isEmpty());
}

TEST_F(SyncQueueStoreTest, PermanentAndCancelledFailuresDeadLetterAtOnceKeepingTheirKind) {
    for (const auto kind : {SyncFailureKind::permanent, SyncFailureKind::cancelled}) {
        const QString id = enqueue();
        // These kinds take no part in the back-off: the first failure is the last, and the retry
        // count stays at 0.
        ASSERT_TRUE(queue.markRetry(id, "no", kind));
        EXPECT_EQ(stored(id).status, SyncOperationStatus::deadLetter);
        EXPECT_EQ(stored(id).failureKind, kind);
        EXPECT_EQ(stored(id).retryCount, 0);
    }
}

TEST_F(SyncQueueStoreTest, RowsOfEarlierVersionsGoInTheirPlacesAndKeepTheirSpellingWhenWrittenAgain) {
    // As earlier versions queued them: an HR marker, a chat message and an account of the chart.
    const auto earlier = [&](const char* id, const char* type, const char* operation, int priority) {
        ASSERT_TRUE(db.put(LocalEntityType::syncQueue,
                           {{"id", id},
                            {"entityType", type},
                            {"operation", operation},
                            {"entityId", id},
                            {"priority", priority},
                            {"status", "pending"},
                            {"createdAt", toStd(clock.now().addSecs(-60).toString(Qt::ISODateWithMs))}}));
    };
    earlier("hr-old", "hr_employees", "create", 4);
    earlier("chat-old", "chat_message", "INSERT", 2);
    earlier("account-old", "fin_account", "UPSERT", 5);
    const QString edit = enqueue(SyncQueuePriority::change);
    // Priority outweighs age: the edit at 3 goes before the marker at 4 and the account at 5,
    // although both are a minute older.
    EXPECT_EQ(pendingIds(), (QStringList{"chat-old", edit, "hr-old", "account-old"}));
    EXPECT_EQ(stored("hr-old").operation, SyncQueueOperation::localMarker);

    // Each of these four calls writes the row again, and each would turn "create" into "MARKER" if
    // it took the text from the operation alone. The cancel also shows that a row is matched by
    // the operation it reads as and not by its spelling.
    ASSERT_TRUE(queue.markRetry("hr-old", "timeout", SyncFailureKind::temporary));
    ASSERT_TRUE(queue.markDeadLetter("hr-old", "denied", SyncFailureKind::permanent));
    ASSERT_TRUE(queue.requeueDeadLetter("hr-old").value());
    ASSERT_EQ(queue.cancelEntityItems("hr_employees", "hr-old", {SyncQueueOperation::localMarker}).value(), 1);
    const Json row = db.getById(LocalEntityType::syncQueue, "hr-old").value();
    EXPECT_EQ(row["operation"], "create");
    EXPECT_EQ(row["priority"], 4);
    EXPECT_EQ(row["status"], "cancelled");

    // A marker queued now is stored as "MARKER"; only rows that already hold another spelling keep
    // it.
    const QString marker = queue
                               .enqueue("e1", "hr_employees", SyncQueueOperation::localMarker, {},
                                        SyncQueuePriority::afterChanges, "school")
                               .value();
    EXPECT_EQ(db.getById(LocalEntityType::syncQueue, marker).value()["operation"], "MARKER");
}

TEST(SyncQueueBackoff, DoublesFromOneSecondUpToAnHour) {
    // The wait is 2 to the power of the attempt, in seconds: 11 gives 2048, while 12 would give
    // 4096 and is cut to 3600. An attempt below zero counts as zero and gives one second.
    const std::vector<std::pair<int, qint64>> cases = {{-3, 1},    {0, 1},     {1, 2},    {8, 256},
                                                       {11, 2048}, {12, 3600}, {40, 3600}};
    for (const auto& [attempt, expected] : cases)
        EXPECT_EQ(SyncQueueStore::exponentialBackoff(attempt), seconds(expected)) << attempt;
}

TEST_F(SyncQueueStoreTest, ADeadLetterCanBePutBackAndGetsItsRetriesAgain) {
    const QString id = enqueue();
    ASSERT_TRUE(queue.markRetry(id, "first", SyncFailureKind::network));
    ASSERT_TRUE(queue.markDeadLetter(id, "gave up", SyncFailureKind::permanent));
    // The inner enqueue makes a pending item, which is refused just as an unknown id is; neither
    // is an error, only a false.
    EXPECT_FALSE(queue.requeueDeadLetter(enqueue()).value()) << "only dead letters";
    EXPECT_FALSE(queue.requeueDeadLetter("missing").value());

    ASSERT_TRUE(queue.requeueDeadLetter(id).value());
    const auto item = stored(id);
    EXPECT_EQ(item.status, SyncOperationStatus::pending);
    EXPECT_EQ(item.retryCount, 0);
    EXPECT_FALSE(item.failureKind);
    // The failure kind is cleared, but the last error stays, so it can still be seen why the item
    // was given up.
    EXPECT_EQ(item.lastError, "gave up");
    EXPECT_TRUE(pendingIds().contains(id));
}

TEST_F(SyncQueueStoreTest, AnUnauthenticatedUploadWaitsForTheNextSignIn) {
    const QString id = enqueue();
    // Lack of sign-in is not held against the item: it is paused, with no retry counted.
    ASSERT_TRUE(queue.markRetry(id, "unauthenticated: sign in again", SyncFailureKind::unauthenticated));
    auto held = stored(id);
    EXPECT_EQ(held.status, SyncOperationStatus::paused);
    EXPECT_EQ(held.retryCount, 0);
    EXPECT_EQ(held.pausedAt, clock.now());
    // Two hours change nothing, because a paused item waits for a sign-in and not for a time. It
    // still counts as unfinished.
    clock.advanceSeconds(7200);
    EXPECT_TRUE(pendingIds().isEmpty());
    EXPECT_EQ(queue.count().value(), 1);

    EXPECT_EQ(queue.resumeAfterSignIn().value(), 1);
    EXPECT_EQ(pendingIds(), QStringList{id});
    EXPECT_FALSE(stored(id).pausedAt);
    // The first call has already resumed the item, so a second one finds nothing paused.
    EXPECT_EQ(queue.resumeAfterSignIn().value(), 0);
}

TEST_F(SyncQueueStoreTest, RollbackSetsInterruptedUploadsBackKeepingTheirHistory) {
    const QString id = enqueue();
    // A temporary failure gives the item a retry count, an error and a retry time, so the rollback
    // has a history to keep.
    ASSERT_TRUE(queue.markRetry(id, "timeout", SyncFailureKind::temporary));
    ASSERT_TRUE(queue.markInProgress(id));
    EXPECT_EQ(queue.rollbackInProgress().value(), 1);
    const auto item = stored(id);
    EXPECT_EQ(item.status, SyncOperationStatus::pending);
    EXPECT_EQ(item.retryCount, 1);
    EXPECT_EQ(item.lastError, "timeout");
    // The retry time is dropped, so the item is due at once and need not wait out the two seconds
    // of its earlier failure.
    EXPECT_FALSE(item.nextRetryAt);
    EXPECT_EQ(queue.rollbackInProgress().value(), 0);
}

TEST_F(SyncQueueStoreTest, CountAndRemovalTreatFinishedAndDeadItemsApart) {
    const QString done = enqueue();
    const QString dead = enqueue();
    const QString waiting = enqueue();
    ASSERT_TRUE(queue.markRetry(done, "timeout", SyncFailureKind::network));
    ASSERT_TRUE(queue.markCompleted(done));
    EXPECT_FALSE(stored(done).lastError);
    EXPECT_EQ(stored(done).completedAt, clock.now());
    ASSERT_TRUE(queue.markDeadLetter(dead, "denied", SyncFailureKind::permanent));
    // The dead letter counts along with the waiting item, because it is not settled; the completed
    // one does not.
    EXPECT_EQ(queue.count().value(), 2);

    // The retention is 86400 seconds, one day. A completed item of exactly that age stays, and one
    // second more lets cleanup remove it. The dead letter is just as old and is left alone.
    clock.advanceSeconds(86400);
    EXPECT_EQ(queue.cleanup().value(), 0) << "not older than the retention yet";
    clock.advanceSeconds(1);
    EXPECT_EQ(queue.cleanup().value(), 1);
    EXPECT_FALSE(db.getById(LocalEntityType::syncQueue, done));

    const QString another = enqueue();
    ASSERT_TRUE(queue.markCompleted(another));
    // Unlike cleanup, this does not wait for the retention: the item was completed at this very
    // moment and goes all the same.
    ASSERT_TRUE(queue.clearCompleted());
    QStringList left;
    const auto items = queue.allItems().value();
    for (const auto& item : items)
        left << item.id;
    left.sort();
    EXPECT_EQ(left, (QStringList{dead, waiting}));
}

TEST_F(SyncQueueStoreTest, CountReadsEachRowsStatusAsTheItemsRead) {
    // Rows as another writer or an older version may have left them.
    const std::vector<Json> rows = {
        {{"id", "unknown"}, {"status", "sending"}}, // an unknown status reads as pending
        {{"id", "bare"}},                           // so does none
        {{"id", "failed"}, {"status", "failed"}},
        {{"id", "dead"}, {"status", "deadLetter"}}, // still needs attention
        {{"id", "cancelled"}, {"status", "cancelled"}},
        {{"id", "completed"}, {"status", "completed"}},
        {{"id", "gone"}, {"status", "pending"}, {"deletedAt", "2026-05-01T07:00:00.000"}},
    };
    ASSERT_TRUE(db.putAll(LocalEntityType::syncQueue, rows));
    const auto items = queue.allItems().value();
    const auto unfinished = std::count_if(items.begin(), items.end(), [](const SyncQueueItemModel& item) {
        return item.status != SyncOperationStatus::completed && item.status != SyncOperationStatus::cancelled;
    });
    // The four are the unknown status, the missing one, the failed item and the dead letter. The
    // row with `deletedAt` is pending but does not appear among the items at all.
    EXPECT_EQ(unfinished, 4);
    // The count must agree with what reading the items gives; a count that compared the raw status
    // text would miss the first two rows.
    EXPECT_EQ(queue.count().value(), unfinished);
}

TEST_F(SyncQueueStoreTest, APausedQueueHandsOutNothingButStillCounts) {
    enqueue();
    EXPECT_TRUE(queue.pauseQueue());
    EXPECT_TRUE(queue.pending().value().empty());
    EXPECT_EQ(queue.count().value(), 1);
}

// The marks of an upload change only their own fields; the item is otherwise what it was.
TEST_F(SyncQueueStoreTest, TheUploadMarksKeepTheRestOfTheItem) {
    const QString id = enqueue();
    ASSERT_TRUE(queue.markRetry(id, "timeout", SyncFailureKind::network));
    // Taken as the base of the comparisons below, which look at the whole item, so a mark that
    // touched any further field would show.
    const SyncQueueItemModel failed = stored(id);
    ASSERT_TRUE(failed.nextRetryAt);

    ASSERT_TRUE(queue.markInProgress(id));
    // The error and retry time of the earlier failure stay while the upload runs; only completion
    // clears them.
    EXPECT_EQ(stored(id), failed.copyWith(SyncOperationStatus::inProgress));

    // The clock moves on so that the completion time differs from the time the item was made.
    clock.advanceSeconds(5);
    ASSERT_TRUE(queue.markCompleted(id));
    SyncQueueItemChanges completion;
    completion.completedAt = clock.now();
    completion.clearError = true;
    completion.clearNextRetry = true;
    EXPECT_EQ(stored(id), failed.copyWith(SyncOperationStatus::completed, completion));
    EXPECT_EQ(db.getById(LocalEntityType::syncQueue, id).value()["payload"], (Json{{"name", "Asha"}}));
}

TEST_F(SyncQueueStoreTest, ChangesToMissingItemsDoNothing) {
    // An id without an item counts as success for each of these marks, and none of them makes a
    // row for it.
    EXPECT_TRUE(queue.markInProgress("missing"));
    EXPECT_TRUE(queue.markCompleted("missing"));
    EXPECT_TRUE(queue.markRetry("missing", "x", SyncFailureKind::network));
    EXPECT_TRUE(queue.markDeadLetter("missing", "x", SyncFailureKind::permanent));
    EXPECT_TRUE(queue.allItems().value().empty());
}

TEST_F(SyncQueueStoreTest, CancellingAnEntityGivesUpItsLiveItemsOfTheNamedOperationsOnly) {
    const auto add = [&](const QString& entityId, SyncQueueOperation operation, const QString& type = "student") {
        return queue.enqueue(entityId, type, operation, {{"id", toStd(entityId)}}, SyncQueuePriority::change, "school")
            .value();
    };
    const QString insert = add("s1", SyncQueueOperation::insert);
    const QString failedUpdate = add("s1", SyncQueueOperation::update);
    const QString deadUpdate = add("s1", SyncQueueOperation::update);
    const QString done = add("s1", SyncQueueOperation::update);
    const QString remove = add("s1", SyncQueueOperation::remove);
    const QString otherStudent = add("s2", SyncQueueOperation::insert);
    // It has the same entity id but another type, so cancelling the student's items must pass it
    // by.
    const QString otherType = add("s1", SyncQueueOperation::insert, "teacher");
    ASSERT_TRUE(queue.markRetry(failedUpdate, "timeout", SyncFailureKind::network));
    ASSERT_TRUE(queue.markDeadLetter(deadUpdate, "denied", SyncFailureKind::permanent));
    ASSERT_TRUE(queue.markCompleted(done));
    // Kept to show later that cancelling does not stamp a finished item with a new time.
    const QDateTime finishedEarlier = stored(done).completedAt.value();
    clock.advanceSeconds(30);

    // The three are the insert, the failed update and the dead update. The completed update is no
    // longer live, and the delete is not among the named operations.
    EXPECT_EQ(
        queue.cancelEntityItems("student", "s1", {SyncQueueOperation::insert, SyncQueueOperation::update}).value(), 3);

    for (const auto& id : {insert, failedUpdate, deadUpdate}) {
        const auto item = stored(id);
        EXPECT_EQ(item.status, SyncOperationStatus::cancelled)
            << syncQueueOperationNames.name(item.operation).toStdString();
        EXPECT_EQ(item.completedAt, clock.now());
        EXPECT_FALSE(item.nextRetryAt);
    }
    EXPECT_EQ(stored(done).status, SyncOperationStatus::completed);
    EXPECT_EQ(stored(done).completedAt, finishedEarlier);
    EXPECT_EQ(pendingIds(), (QStringList{remove, otherStudent, otherType}));
    EXPECT_EQ(queue.count().value(), 3);
    EXPECT_EQ(queue.liveEntityIds("student").value(), (std::set<QString>{"s1", "s2"})) << "the DELETE is live";

    EXPECT_EQ(queue.cancelEntityItems("student", "s1").value(), 1) << "no operation named: all of them";
    // The teacher's insert also carries the id s1 and is still live, but only items of the asked
    // type are looked at.
    EXPECT_EQ(queue.liveEntityIds("student").value(), (std::set<QString>{"s2"}));
    EXPECT_EQ(queue.cancelEntityItems("student", "s1").value(), 0);
    EXPECT_EQ(queue.cleanup().value(), 0) << "cancelled items wait out the retention from their cancelling";
    clock.advanceSeconds(86401);
    // Four cancelled items and the completed one have now outlived the retention; the other
    // student's and the teacher's items remain.
    EXPECT_EQ(queue.cleanup().value(), 5);
}

TEST_F(SyncQueueStoreTest, AChangeThatMayNotGoYetHoldsBackTheLaterChangesOfItsRecordOnly) {
    // `put` brings the older of two changes into the state under test, and `holdsBack` tells
    // whether the newer one then has to wait.
    struct Case {
        const char* state;
        std::function<void(const QString&)> put;
        bool holdsBack;
    };
    const std::vector<Case> cases = {
        {"waiting out its back-off",
         [&](const QString& id) { ASSERT_TRUE(queue.markRetry(id, "aborted", SyncFailureKind::temporary)); }, true},
        {"cloud not reached",
         [&](const QString& id) { ASSERT_TRUE(queue.markRetry(id, "unavailable", SyncFailureKind::network)); }, true},
        {"uploading", [&](const QString& id) { ASSERT_TRUE(queue.markInProgress(id)); }, true},
        {"held for sign-in",
         [&](const QString& id) {
             ASSERT_TRUE(queue.markRetry(id, "unauthenticated", SyncFailureKind::unauthenticated));
         },
         true},
        {"given up",
         [&](const QString& id) { ASSERT_TRUE(queue.markDeadLetter(id, "denied", SyncFailureKind::permanent)); },
         false},
    };
    for (const auto& [state, put, holdsBack] : cases) {
        const QString record = QStringLiteral("held-") + state;
        const QString older = change(record, SyncQueueOperation::update);
        const QString newer = change(record, SyncQueueOperation::update);
        const QString otherRecord = enqueue();
        put(older);
        const QStringList pending = pendingIds();
        EXPECT_FALSE(pending.contains(older)) << state;
        // A dead letter has been given up, so waiting for it would block the record for good. In
        // the other states the older change may still go, and the newer one must not overtake it.
        EXPECT_EQ(pending.contains(newer), !holdsBack) << state;
        EXPECT_TRUE(pending.contains(otherRecord)) << state << ": other records go on";
        // Clears away what the case has queued, so that the next one starts with nothing open.
        ASSERT_TRUE(queue.cancelEntityItems("student", record));
        ASSERT_TRUE(queue.markCompleted(otherRecord));
    }

    // Once the back-off is over both go, the older first.
    const QString older = change("st-late", SyncQueueOperation::update);
    const QString newer = change("st-late", SyncQueueOperation::update);
    ASSERT_TRUE(queue.markRetry(older, "aborted", SyncFailureKind::temporary));
    // Two seconds is the whole wait after a first failure, so the older change is due again and no
    // longer holds back the newer one.
    clock.advanceSeconds(2);
    EXPECT_EQ(pendingIds(), (QStringList{older, newer}));
}

TEST_F(SyncQueueStoreTest, TheChangesOfARecordGoInTheOrderTheyWereMadeWhateverTheirPriority) {
    // Rows queued before the order was kept: no sequence, told apart by their times alone.
    auto legacy = [&](const QString& id, qint64 secondsBefore, qint64 priority) {
        Json row = {{"id", toStd(id)},
                    {"entityType", "student"},
                    {"operation", "UPDATE"},
                    {"entityId", "st1"},
                    {"priority", priority},
                    {"createdAt", toStd(clock.now().addSecs(-secondsBefore).toString(Qt::ISODateWithMs))}};
        ASSERT_TRUE(db.put(LocalEntityType::syncQueue, row));
    };
    legacy("legacy-newer", 10, 2);
    legacy("legacy-older", 20, 3);
    // Queued in the same millisecond: the order of queueing decides.
    const QString edit = change("st1", SyncQueueOperation::update, SyncQueuePriority::change);
    const QString removal = change("st1", SyncQueueOperation::remove, SyncQueuePriority::deletion);
    const QString other = change("st2", SyncQueueOperation::insert, SyncQueuePriority::recordedEntry);
    // By priority and age alone the order would be legacy-newer, removal, other, legacy-older,
    // edit. Student st1 thus holds places 1, 2, 4 and 5, and its changes fill them in the order
    // they were made, while st2 keeps place 3.
    EXPECT_EQ(pendingIds(), (QStringList{"legacy-older", "legacy-newer", other, edit, removal}))
        << "the record keeps the places its priorities give it, filled in the order of its changes";
    EXPECT_EQ(stored(edit).sequence + 1, stored(removal).sequence);

    // A second store over the same table goes on after the stored items.
    SyncQueueStore reopened{db, clock, [] { return QStringLiteral("after-reopening"); }};
    ASSERT_TRUE(
        reopened.enqueue("st1", "student", SyncQueueOperation::update, {}, SyncQueuePriority::change, "school"));
    // The new store has to read the highest sequence from the table; starting again from the
    // beginning would place its change before older ones of the same record.
    EXPECT_EQ(stored("after-reopening").sequence, stored(other).sequence + 1);
}

TEST_F(SyncQueueStoreTest, ACloudThatCannotBeReachedNeverUsesUpTheRetries) {
    const QString id = enqueue();
    // An hour of an outage, an attempt whenever one is due.
    const QDateTime outageEnds = clock.now().addSecs(3600);
    std::vector<qint64> waits;
    // Each pass fails the attempt and sets the clock to the next due time. The first eight waits
    // add up to 510 seconds and those after them are 300 each, so the hour takes 19 passes, well
    // beyond the number of counted failures that would give an item up.
    while (clock.now() < outageEnds) {
        ASSERT_TRUE(
            queue.markRetry(id, "unavailable: The service is currently unavailable.", SyncFailureKind::network));
        const auto item = stored(id);
        ASSERT_EQ(item.status, SyncOperationStatus::failed);
        // The waits grow although the retry count does not, so an outage brings the item no nearer
        // to being dead-lettered.
        ASSERT_EQ(item.retryCount, 0);
        waits.push_back(clock.now().secsTo(*item.nextRetryAt));
        clock.set(*item.nextRetryAt);
    }
    EXPECT_EQ(std::vector<qint64>(waits.begin(), waits.begin() + 10),
              (std::vector<qint64>{2, 4, 8, 16, 32, 64, 128, 256, 300, 300}))
        << "doubling up to five minutes";
    EXPECT_EQ(*std::max_element(waits.begin(), waits.end()), SyncQueueStore::transientBackoffCap.count());
    // The loop leaves the clock at the item's retry time, so it is due again.
    EXPECT_EQ(pendingIds(), QStringList{id});

    ASSERT_TRUE(queue.markRetry(id, "invalid-argument: bad data", SyncFailureKind::temporary));
    EXPECT_EQ(stored(id).retryCount, 1) << "other failures still count";
}

TEST_F(SyncQueueStoreTest, AChangeKeepsItsAuthorAndWaitsWhileAnotherUserIsSignedIn) {
    std::optional<SyncQueueAuthor> signedIn = SyncQueueAuthor{"acc-1", "accountant", "acc@school.test"};
    // The source is asked anew whenever an item is queued or checked, so changing `signedIn` is
    // enough to change the user.
    queue.setAuthorSource([&] { return signedIn; });
    const QString payment = enqueue();
    EXPECT_EQ(stored(payment).author, signedIn);
    EXPECT_FALSE(queue.waitsForAuthor(stored(payment)));

    signedIn = SyncQueueAuthor{"t-1", "teacher", "t@school.test"};
    EXPECT_TRUE(queue.waitsForAuthor(stored(payment)));
    // With nobody signed in the change waits as well, since it has an author to wait for.
    signedIn.reset();
    EXPECT_TRUE(queue.waitsForAuthor(stored(payment)));
    const QString anonymous = enqueue();
    EXPECT_FALSE(stored(anonymous).author);

    // A row stored before authors were kept goes as whoever is signed in.
    ASSERT_TRUE(db.put(LocalEntityType::syncQueue, {{"id", "legacy"}, {"entityType", "student"}, {"entityId", "st9"}}));
    signedIn = SyncQueueAuthor{"t-1", "teacher", "t@school.test"};
    EXPECT_FALSE(queue.waitsForAuthor(stored("legacy")));
    EXPECT_TRUE(pendingIds().contains("legacy"));
}

TEST_F(SyncQueueStoreTest, ADeadLetterCanBeDiscardedForGood) {
    const QString dead = enqueue();
    const QString waiting = enqueue();
    ASSERT_TRUE(queue.markDeadLetter(dead, "permission-denied", SyncFailureKind::permanent));
    EXPECT_FALSE(queue.discardDeadLetter(waiting).value()) << "only dead letters";
    EXPECT_FALSE(queue.discardDeadLetter("missing").value());

    ASSERT_TRUE(queue.discardDeadLetter(dead).value());
    // Discarding cancels the item and does not remove it: the row keeps its error for the time
    // being but no longer counts as unfinished.
    EXPECT_EQ(stored(dead).status, SyncOperationStatus::cancelled);
    EXPECT_EQ(stored(dead).lastError, "permission-denied");
    EXPECT_EQ(queue.count().value(), 1);
    EXPECT_EQ(pendingIds(), QStringList{waiting});
}

} // namespace
} // namespace morvik
