#include "app/core/offline/queue/sync_queue_item_model.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QDateTime queuedAt(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);

TEST(SyncQueueItemModel, TheMapFormHoldsTheTwentyOneKeysInOrderThenTheOrderAndAuthorAndReadsBack) {
    SyncQueueItemModel item;
    item.id = "q1";
    item.entityType = "student";
    item.operation = "INSERT";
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
    EXPECT_TRUE(map["completedAt"].is_null());
    EXPECT_EQ(syncQueueItemModelFromJson(map, queuedAt).value(), item);
}

TEST(SyncQueueItemModel, ReadingFillsDefaultsForWhatIsMissingOrUnreadable) {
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
    EXPECT_EQ(item.priority, 5);
    EXPECT_EQ(item.maxRetries, 8);
    EXPECT_EQ(item.retryCount, 0);
    EXPECT_EQ(item.operation, "UPSERT");
    EXPECT_EQ(item.createdAt, queuedAt);
    EXPECT_EQ(item.payload, Json::object());
    EXPECT_EQ(item.failureKind, SyncFailureKind::unknown);
    EXPECT_EQ(item.dependsOn, (QStringList{"1", "q0"}));
    EXPECT_FALSE(item.lastError);
    EXPECT_EQ(item.sequence, 0) << "queued before the order was kept";
    EXPECT_FALSE(item.author) << "queued before authors were kept";
    EXPECT_EQ(item.transientFailures, 0);
    EXPECT_FALSE(syncQueueItemModelFromJson({{"id", "q1"}, {"author", {{"uid", ""}}}}, queuedAt).value().author);

    EXPECT_FALSE(syncQueueItemModelFromJson({{"status", "pending"}}, queuedAt));
    EXPECT_FALSE(syncQueueItemModelFromJson({{"id", 5}}, queuedAt));
}

TEST(SyncQueueItemModel, CopyWithFlagsWinOverValues) {
    SyncQueueItemModel item;
    item.id = "q1";
    item.lastError = "old";
    item.nextRetryAt = queuedAt;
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
    EXPECT_EQ(copy.id, "q1");
}

} // namespace
} // namespace morvik
