/*
 * Checks how a queue item is turned into its stored JSON map and back, and how copyWith applies a
 * set of changes. A filled item must come back equal, while a sparse or damaged row is read with
 * defaults and fails only for want of a usable id. A table of stored rows then checks which
 * operation and priority each text and number loads to, and that the number is written back as it
 * was. The reader's second argument is the time used when `createdAt` cannot be read.
 */
#include "app/core/offline/queue/sync_queue_item_model.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Local time is written without an offset, so the expected text is the same in whichever time zone
// the test runs.
const QDateTime queuedAt(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);

TEST(SyncQueueItemModel, TheMapFormHoldsTheTwentyOneKeysInOrderThenTheOrderAndAuthorAndReadsBack) {
    SyncQueueItemModel item;
    item.id = "q1";
    item.entityType = "student";
    item.operation = SyncQueueOperation::insert;
    item.priority = SyncQueuePriority::recordedEntry;
    item.entityId = "s1";
    item.payload = {{"name", "Asha"}};
    item.createdAt = queuedAt;
    item.schoolId = "school";
    item.lastError = "boom";
    item.nextRetryAt = queuedAt.addSecs(4);
    item.dependsOn = {"q0"};
    item.idempotencyKey = "k";
    item.failureKind = SyncFailureKind::network;
    item.sequence = 7;
    item.author = SyncQueueAuthor{"acc-1", "accountant", "acc@school.test"};
    item.transientFailures = 3;

    const Json map = syncQueueItemModelToJson(item);
    // The expected order is not alphabetical, so the comparison holds only while Json keeps its
    // keys in the order they were added.
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id",       "entityType", "operation",   "entityId",  "payload",     "createdAt",
                        "schoolId", "retryCount", "maxRetries",  "lastError", "nextRetryAt", "priority",
                        "status",   "conflictId", "completedAt", "dependsOn", "deviceId",    "idempotencyKey",
                        "batchId",  "pausedAt",   "failureKind", "sequence",  "author",      "transientFailures"}));
    EXPECT_EQ(map["author"], (Json{{"uid", "acc-1"}, {"role", "accountant"}, {"email", "acc@school.test"}}));
    EXPECT_EQ(map["createdAt"], "2026-05-01T08:00:00.000");
    EXPECT_EQ(map["status"], "pending");
    EXPECT_EQ(map["failureKind"], "network");
    EXPECT_EQ(map["operation"], "INSERT");
    EXPECT_EQ(map["priority"], 2);
    // An unset value is written as null under its key and not left out, which keeps the list of
    // keys the same for every item.
    EXPECT_TRUE(map["completedAt"].is_null());
    EXPECT_EQ(syncQueueItemModelFromJson(map, queuedAt).value(), item);
}

TEST(SyncQueueItemModel, ReadingFillsDefaultsForWhatIsMissingOrUnreadable) {
    // The status, date, payload and failure kind are present but unreadable, and one dependency is
    // a number. The operation, priority and retry counts are missing altogether, and `updatedAt`
    // and `dirty` are not keys of the item, so they are passed over.
    const Json row = {{"id", "q1"},
                      {"status", "shipping"},
                      {"createdAt", "yesterday"},
                      {"payload", "x"},
                      {"failureKind", "meteor"},
                      {"dependsOn", {1, "q0"}},
                      {"updatedAt", "2026-01-01"},
                      {"dirty", false}};
    const auto item = syncQueueItemModelFromJson(row, queuedAt).value();
    EXPECT_EQ(item.status, SyncOperationStatus::pending);
    EXPECT_EQ(item.priority, SyncQueuePriority::last);
    EXPECT_EQ(item.maxRetries, 8);
    EXPECT_EQ(item.retryCount, 0);
    EXPECT_EQ(item.operation, SyncQueueOperation::upsert);
    EXPECT_EQ(item.createdAt, queuedAt);
    EXPECT_EQ(item.payload, Json::object());
    // A failure kind that is present but not known reads as `unknown`, which is different from
    // having none.
    EXPECT_EQ(item.failureKind, SyncFailureKind::unknown);
    // A number among the dependencies is kept as text, so 1 becomes "1" and is not dropped.
    EXPECT_EQ(item.dependsOn, (QStringList{"1", "q0"}));
    EXPECT_FALSE(item.lastError);
    EXPECT_EQ(item.sequence, 0) << "queued before the order was kept";
    EXPECT_FALSE(item.author) << "queued before authors were kept";
    EXPECT_EQ(item.transientFailures, 0);
    // An author with an empty uid counts as no author.
    EXPECT_FALSE(syncQueueItemModelFromJson({{"id", "q1"}, {"author", {{"uid", ""}}}}, queuedAt).value().author);

    // The id is the one value without a default: a row that lacks it, or holds the number 5 in its
    // place, cannot be read.
    EXPECT_FALSE(syncQueueItemModelFromJson({{"status", "pending"}}, queuedAt));
    EXPECT_FALSE(syncQueueItemModelFromJson({{"id", 5}}, queuedAt));
}

// A row as this version or an earlier one stored it: its operation text and priority number.
struct StoredQueueRowCase {
    const char* name;
    Json operation; // null: the row has none
    Json priority;  // null: the row has none
    SyncQueueOperation readOperation;
    SyncQueuePriority readPriority;
    // gtest calls this to describe a case in its messages, so a failure shows the case's words and
    // not the bytes of the struct.
    friend void PrintTo(const StoredQueueRowCase& value, std::ostream* out) { *out << value.name; }
};

class SyncQueueStoredRows : public ::testing::TestWithParam<StoredQueueRowCase> {};

TEST_P(SyncQueueStoredRows, LoadToTheirOperationAndPriorityAndKeepTheNumber) {
    const auto& c = GetParam();
    Json row = {{"id", "q1"}, {"entityType", "student"}, {"entityId", "s1"}};
    // A null in the case leaves the key out of the row, so the reader meets a missing value and
    // not a null one.
    if (!c.operation.is_null()) row["operation"] = c.operation;
    if (!c.priority.is_null()) row["priority"] = c.priority;

    const auto item = syncQueueItemModelFromJson(row, queuedAt).value();

    EXPECT_EQ(item.operation, c.readOperation);
    EXPECT_EQ(item.priority, c.readPriority);
    // The number must survive even when no priority names it: 7 is written back as 7. A row
    // without a priority gets 5, the number of `last`.
    EXPECT_EQ(syncQueueItemModelToJson(item)["priority"], c.priority.is_null() ? Json(5) : c.priority);
}

// The lower-case texts "create" and "update" read as markers, while lower-case "delete" is not
// recognised and falls back to an upsert. Two names can share a number: `afterChanges` and
// `flagChange` are both 4, `recordedEntry` and `deletion` both 2, so the name used in a case only
// tells which use is meant.
INSTANTIATE_TEST_SUITE_P(
    Rows, SyncQueueStoredRows,
    ::testing::Values(
        StoredQueueRowCase{"a chat message", "INSERT", 2, SyncQueueOperation::insert, SyncQueuePriority::recordedEntry},
        StoredQueueRowCase{"a chat room", "INSERT", 4, SyncQueueOperation::insert, SyncQueuePriority::afterChanges},
        StoredQueueRowCase{"an HR creation marker", "create", 4, SyncQueueOperation::localMarker,
                           SyncQueuePriority::afterChanges},
        StoredQueueRowCase{"an HR change marker", "update", 4, SyncQueueOperation::localMarker,
                           SyncQueuePriority::afterChanges},
        StoredQueueRowCase{"a marker", "MARKER", 4, SyncQueueOperation::localMarker, SyncQueuePriority::afterChanges},
        StoredQueueRowCase{"an account of the chart", "UPSERT", 5, SyncQueueOperation::upsert, SyncQueuePriority::last},
        StoredQueueRowCase{"a journal", "UPSERT", 3, SyncQueueOperation::upsert, SyncQueuePriority::change},
        StoredQueueRowCase{"an edit", "UPDATE", 3, SyncQueueOperation::update, SyncQueuePriority::change},
        StoredQueueRowCase{"an archive", "UPDATE", 4, SyncQueueOperation::update, SyncQueuePriority::flagChange},
        StoredQueueRowCase{"a delete", "DELETE", 2, SyncQueueOperation::remove, SyncQueuePriority::deletion},
        StoredQueueRowCase{"another case of a name is written as an upsert", "delete", 2, SyncQueueOperation::upsert,
                           SyncQueuePriority::deletion},
        StoredQueueRowCase{"an unknown text is written as an upsert", "PATCH", 3, SyncQueueOperation::upsert,
                           SyncQueuePriority::change},
        StoredQueueRowCase{"a number no priority names keeps its place", "INSERT", 7, SyncQueueOperation::insert,
                           static_cast<SyncQueuePriority>(7)},
        StoredQueueRowCase{"a row naming neither", nullptr, nullptr, SyncQueueOperation::upsert,
                           SyncQueuePriority::last}));

TEST(SyncQueueItemModel, CopyWithFlagsWinOverValues) {
    SyncQueueItemModel item;
    item.id = "q1";
    item.lastError = "old";
    item.nextRetryAt = queuedAt;
    // The error and the retry time are each given a new value and a clear flag at once; the flag
    // has to win, so both end up empty. `retryCount` has no flag against it and takes its 3.
    SyncQueueItemChanges changes;
    changes.lastError = "new";
    changes.clearError = true;
    changes.nextRetryAt = queuedAt.addSecs(5);
    changes.clearNextRetry = true;
    changes.retryCount = 3;
    const auto copy = item.copyWith(SyncOperationStatus::failed, changes);
    EXPECT_EQ(copy.status, SyncOperationStatus::failed);
    EXPECT_FALSE(copy.lastError);
    EXPECT_FALSE(copy.nextRetryAt);
    EXPECT_EQ(copy.retryCount, 3);
    // The id is not among the changes, so the copy carries it over from the item.
    EXPECT_EQ(copy.id, "q1");
}

} // namespace
} // namespace morvik
