#include "app/core/offline/queue/sync_queue_operation.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct StoredOperationCase {
    SyncQueueOperation operation;
    const char* stored;
};

class SyncQueueOperationText : public ::testing::TestWithParam<StoredOperationCase> {};

TEST_P(SyncQueueOperationText, IsTheStoredTextBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(syncQueueOperationNames.name(c.operation), QLatin1String(c.stored));
    EXPECT_EQ(syncQueueOperationNames.find(QString::fromLatin1(c.stored)), c.operation);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncQueueOperationText,
                         ::testing::Values(StoredOperationCase{SyncQueueOperation::insert, "INSERT"},
                                           StoredOperationCase{SyncQueueOperation::update, "UPDATE"},
                                           StoredOperationCase{SyncQueueOperation::remove, "DELETE"},
                                           StoredOperationCase{SyncQueueOperation::upsert, "UPSERT"}));

TEST(SyncQueueOperationText, NamesNoOperationForOtherTextsOrOtherCase) {
    EXPECT_FALSE(syncQueueOperationNames.find(u"REMOVE"));
    EXPECT_FALSE(syncQueueOperationNames.find(u"delete"));
    EXPECT_FALSE(syncQueueOperationNames.find(u""));
}

TEST(SyncQueuePriorities, DeletesUploadBeforeChangesAndFlagChangesAfterThem) {
    EXPECT_LT(SyncQueuePriority::deletion, SyncQueuePriority::change);
    EXPECT_EQ(SyncQueuePriority::recordedEntry, SyncQueuePriority::deletion);
    EXPECT_LT(SyncQueuePriority::change, SyncQueuePriority::flagChange);
    EXPECT_EQ(SyncQueuePriority::deletion, 2);
    EXPECT_EQ(SyncQueuePriority::change, 3);
    EXPECT_EQ(SyncQueuePriority::flagChange, 4);
}

} // namespace
} // namespace morvik
