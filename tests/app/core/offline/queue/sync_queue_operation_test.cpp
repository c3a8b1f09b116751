/*
 * Pins the text under which queue operations are stored and the numbers behind the priorities,
 * because both are written into queue rows and must mean the same when read again. One table
 * checks the texts in both directions, another test that lookups are exact, and the last how the
 * priorities sort.
 */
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
                                           StoredOperationCase{SyncQueueOperation::upsert, "UPSERT"},
                                           StoredOperationCase{SyncQueueOperation::localMarker, "MARKER"}));

TEST(SyncQueueOperationText, NamesNoOperationForOtherTextsOrOtherCase) {
    // `remove` is stored as "DELETE", so neither its own name in capitals nor the lower-case form
    // of the stored text finds it.
    EXPECT_FALSE(syncQueueOperationNames.find(u"REMOVE"));
    EXPECT_FALSE(syncQueueOperationNames.find(u"delete"));
    EXPECT_FALSE(syncQueueOperationNames.find(u""));
}

TEST(SyncQueuePriorities, DeletesUploadBeforeChangesAndFlagChangesAfterThem) {
    // A lower number goes first. Names that share a number, such as `deletion` and `recordedEntry`
    // at 2, sort alike and cannot be told apart once stored.
    EXPECT_LT(SyncQueuePriority::deletion, SyncQueuePriority::change);
    EXPECT_EQ(SyncQueuePriority::recordedEntry, SyncQueuePriority::deletion);
    EXPECT_LT(SyncQueuePriority::change, SyncQueuePriority::flagChange);
    EXPECT_LT(SyncQueuePriority::flagChange, SyncQueuePriority::last);
    EXPECT_EQ(SyncQueuePriority::afterChanges, SyncQueuePriority::flagChange);
    EXPECT_EQ(static_cast<qint64>(SyncQueuePriority::deletion), 2);
    EXPECT_EQ(static_cast<qint64>(SyncQueuePriority::change), 3);
    EXPECT_EQ(static_cast<qint64>(SyncQueuePriority::flagChange), 4);
    EXPECT_EQ(static_cast<qint64>(SyncQueuePriority::last), 5);
}

} // namespace
} // namespace morvik
