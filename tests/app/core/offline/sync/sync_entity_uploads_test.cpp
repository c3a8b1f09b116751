/*
 * Runs the synchroniser of a complete in-memory stack with an upload of the test's own for one
 * entity type, and checks that this function takes the place of the usual document write. A
 * payment is stored as a dirty local row and queued; a forced run hands the item to the given
 * upload, whose result decides whether the row turns clean and the item leaves the queue. SetUp
 * must let the start-up run end first, because a sync asked for during a run is dropped.
 */
#include "app/core/offline/sync/sync_entity_uploads.h"

#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "morvik/platform/collection_names.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::processEventsUntil;

// A stack whose "fee_payment" items go through an upload the test gives, which notes the items it
// was handed and fails while `refuse` is set.
class SyncEntityUploadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(offline.build());
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    }

    // The key is the entity type of the queue item. The function runs inside the upload pass and
    // captures this fixture, so the stack must not outlive it.
    SyncEntityUploads uploads() {
        return {{QStringLiteral("fee_payment"),
                 [this](const DocumentDatabase&, const SyncQueueItemModel& item) -> FailureOr<void> {
                     // Noted before the refusal is looked at, so failed attempts are listed too.
                     handed << item.entityId;
                     if (refuse) return ServerFailure(QStringLiteral("unavailable: try later"));
                     return {};
                 }}};
    }
    void queuePayment(const QString& id) {
        // The row's id is "payment_p1" while the item carries "p1". After the upload the
        // synchroniser finds the row by trying prefixed ids, so the two must keep this relation.
        ASSERT_TRUE(offline.db.put(LocalEntityType::fee, Json{{"id", toStd(QStringLiteral("payment_") + id)},
                                                              {"schoolId", "s1"},
                                                              {"kind", "payment"},
                                                              {"entityId", toStd(id)},
                                                              {"dirty", true},
                                                              {"syncStatus", "pending"},
                                                              {"payload", Json{{"id", toStd(id)}, {"amount", 5}}}}));
        ASSERT_TRUE(offline.stack.syncQueue().enqueue(id, QStringLiteral("fee_payment"), SyncQueueOperation::insert,
                                                      Json{{"id", toStd(id)}, {"amount", 5}},
                                                      SyncQueuePriority::recordedEntry, QStringLiteral("s1")));
    }
    void sync() {
        testing::drainEvents();
        const QFuture<void> run = offline.stack.syncManager().syncAll(QStringLiteral("s1"), true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        testing::drainEvents();
    }
    Json row(const QString& id) { return offline.db.getById(LocalEntityType::fee, id).value_or(Json()); }
    // Completed items may still lie in the queue, so they do not count as queued.
    bool queued(const QString& id) {
        for (const auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityId == id && item.status != SyncOperationStatus::completed) return true;
        return false;
    }

    QStringList handed;
    bool refuse = false;
    testing::TemporaryFolder folder;
    // Declared last: it needs the folder, and its upload writes to `handed` and reads `refuse`,
    // which have to exist before it and outlive it.
    testing::MemoryOfflineStack offline{folder.path(), uploads()};
};

TEST_F(SyncEntityUploadsTest, AGivenUploadReplacesTheDocumentWriteAndCleansTheRow) {
    queuePayment(QStringLiteral("p1"));
    sync();
    EXPECT_EQ(handed, QStringList{QStringLiteral("p1")});
    EXPECT_EQ(row(QStringLiteral("payment_p1"))["dirty"], false);
    EXPECT_FALSE(queued(QStringLiteral("p1")));
    // The synchroniser wrote nothing of its own for the item.
    EXPECT_EQ(offline.cloud->collection(collections::feePayments).get()->size(), 0);
}

TEST_F(SyncEntityUploadsTest, AFailedGivenUploadLeavesTheItemAndTheRowForLater) {
    // Set before the run, so the first attempt already fails. An error returned by a given upload
    // is treated like a failed document write.
    refuse = true;
    queuePayment(QStringLiteral("p1"));
    sync();
    EXPECT_FALSE(handed.isEmpty());
    EXPECT_EQ(row(QStringLiteral("payment_p1"))["dirty"], true);
    EXPECT_TRUE(queued(QStringLiteral("p1")));
}

} // namespace
} // namespace morvik
