/*
 * Runs the register store over a memory-backed offline stack and checks how cloud copies meet
 * unsent local changes, how a school's cached data is dropped, and how a background refresh leads
 * to a sync. The fixture builds the stack first and then makes the store from the stack's
 * services. Tests put rows and queue items in through the store, then look for the outcome in the
 * store, the cache or the memory cloud. The refresh tests turn on the event loop: a refresh only
 * posts its work, so nothing shows until events are processed.
 */
#include "app/core/offline/offline_register_store.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/sync/sync_manager.h"
#include "morvik/platform/collection_names.h"

#include "memory_offline_stack.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::processEventsUntil;

class OfflineRegisterStoreTest : public ::testing::Test {
protected:
    // The services are taken from the stack only after its build has finished. A failed build ends
    // SetUp here, and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(offline.build());
        built.emplace(students, OfflineRegisterStore::servicesOf(offline.stack));
    }

    static inline const OfflineRegister students{LocalEntityType::student, QStringLiteral("student"),
                                                 CacheKeys::students};

    // The row holds columns on top and the record itself under `payload`, where the name is called
    // `firstName`. nameOf reads the column, while putCloudRows answers with records in the
    // payload's form.
    static Json row(const QString& id, const char* name, bool dirty = false) {
        return {{"id", toStd(id)},
                {"schoolId", "A"},
                {"name", name},
                {"dirty", dirty},
                {"payload", {{"id", toStd(id)}, {"schoolId", "A"}, {"firstName", name}}}};
    }
    QString nameOf(const QString& id) { return fromStd(store.row(id).value()["name"].get<std::string>()); }
    // A failed read counts as absent, just like a document that does not exist, so a polling test
    // simply keeps waiting.
    bool inCloud(const QString& id) {
        const auto document = offline.cloud->collection(collections::students).doc(id).get();
        return document && document->exists();
    }

    // The stack takes its path from this folder, so the folder is made before it and removed after
    // it.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::optional<OfflineRegisterStore> built;
    OfflineRegisterStore& store = *built;
};

TEST_F(OfflineRegisterStoreTest, ACloudCopyNeverReplacesADirtyRowOrOneWithALiveQueueItem) {
    ASSERT_TRUE(store.putRow(row("clean", "Old")));
    ASSERT_TRUE(store.putRow(row("dirty", "Local", true)));
    ASSERT_TRUE(store.putRow(row("queued", "Queued")));
    // The row itself is not dirty, so its queue item alone has to hold the cloud copy back.
    ASSERT_TRUE(store.enqueue("queued", "UPDATE", {{"id", "queued"}}, 3, "A"));
    ASSERT_TRUE(store.putRow(row("finished", "Old")));
    const QString done = store.enqueue("finished", "UPDATE", {{"id", "finished"}}, 3, "A").value();
    ASSERT_TRUE(offline.stack.syncQueue().markCompleted(done));

    EXPECT_TRUE(store.putCloudRow(row("clean", "Cloud")).value());
    EXPECT_FALSE(store.putCloudRow(row("dirty", "Cloud")).value());
    EXPECT_FALSE(store.putCloudRow(row("queued", "Cloud")).value());
    EXPECT_TRUE(store.putCloudRow(row("finished", "Cloud")).value()) << "a finished item holds nothing back";
    EXPECT_TRUE(store.putCloudRow(row("new", "Cloud")).value());

    EXPECT_EQ(nameOf("clean"), "Cloud");
    EXPECT_EQ(nameOf("dirty"), "Local");
    EXPECT_EQ(nameOf("queued"), "Queued");
    EXPECT_EQ(nameOf("finished"), "Cloud");
    EXPECT_EQ(nameOf("new"), "Cloud");
    EXPECT_FALSE(store.hasLocalChange("clean").value());
    EXPECT_TRUE(store.hasLocalChange("dirty").value());
}

TEST_F(OfflineRegisterStoreTest, ACloudListKeepsLocalChangesAndShowsThemInItsRecords) {
    ASSERT_TRUE(store.putRow(row("dirty", "Local", true)));
    ASSERT_TRUE(store.putRow(row("deleted", "Gone")));
    store.softDelete("deleted");
    ASSERT_TRUE(store.enqueue("deleted", "DELETE", {{"id", "deleted"}}, 2, "A"));
    // There is an insert in the queue but no row for it, so no local record can stand in for the
    // cloud's copy, which is neither stored nor returned.
    ASSERT_TRUE(store.enqueue("unknown", "INSERT", {{"id", "unknown"}}, 3, "A"));

    const auto records = store
                             .putCloudRows({row("fresh", "Cloud"), row("dirty", "Cloud"), row("deleted", "Cloud"),
                                            row("unknown", "Cloud")})
                             .value();

    ASSERT_EQ(records.size(), 2u) << "the locally deleted one and the one queued without a row are left out";
    EXPECT_EQ(records[0], (Json{{"id", "fresh"}, {"schoolId", "A"}, {"firstName", "Cloud"}}));
    // The kept local record takes the cloud copy's place in the answer, so the caller sees "Local"
    // and not the name the cloud sent.
    EXPECT_EQ(records[1], (Json{{"id", "dirty"}, {"schoolId", "A"}, {"firstName", "Local"}}));
    EXPECT_EQ(nameOf("fresh"), "Cloud");
    EXPECT_EQ(nameOf("dirty"), "Local");
    // A soft delete leaves the row readable, and its old name shows that the cloud copy did not
    // overwrite it.
    EXPECT_EQ(nameOf("deleted"), "Gone");
    EXPECT_FALSE(store.row("unknown"));
}

TEST_F(OfflineRegisterStoreTest, InvalidatingASchoolRemovesItsListAndDashboardOnly) {
    AppCache& cache = offline.stack.cache();
    for (const QString school : {"A", "B"}) {
        ASSERT_TRUE(store.cacheList(school, {Json{{"id", "x"}}}));
        ASSERT_TRUE(cache.cacheDashboard(school, Json{{"students", 1}}));
    }
    ASSERT_TRUE(store.cachedList("A"));
    EXPECT_EQ(*store.cachedList("A"), (Json::array({Json{{"id", "x"}}})));

    ASSERT_TRUE(store.invalidateCache("A"));

    EXPECT_FALSE(store.cachedList("A"));
    EXPECT_FALSE(cache.dashboard("A"));
    EXPECT_TRUE(store.cachedList("B"));
    EXPECT_TRUE(cache.dashboard("B"));
}

TEST_F(OfflineRegisterStoreTest, ABackgroundRefreshReadsLaterThenSyncsTheSchoolWhenTheReadSucceeded) {
    // A sync still under way could upload s1 by itself and blur what the refresh caused, so the
    // test waits until none is running.
    ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    ASSERT_TRUE(store.enqueue("s1", "INSERT", {{"id", "s1"}, {"schoolId", "A"}, {"firstName", "Asha"}}, 3, "A"));
    int reads = 0;
    testing::ConsoleCapture console;
    store.refreshInBackground(
        [&]() -> FailureOr<void> {
            ++reads;
            return NetworkFailure(QStringLiteral("unavailable"));
        },
        QStringLiteral("A"));
    EXPECT_EQ(reads, 0) << "nothing runs inside the call";
    testing::drainEvents();
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(inCloud("s1")) << "a failed read starts no sync";

    // The comma operator counts the read first and then returns an empty FailureOr, which stands
    // for success.
    store.refreshInBackground([&]() -> FailureOr<void> { return ++reads, FailureOr<void>{}; }, QStringLiteral("A"));
    EXPECT_TRUE(processEventsUntil([&] { return inCloud("s1"); }));
    EXPECT_EQ(reads, 2);
}

TEST_F(OfflineRegisterStoreTest, ARefreshAskedToSyncAlwaysSyncsAfterAFailedReadAndStillReportsIt) {
    ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    ASSERT_TRUE(store.enqueue("s1", "INSERT", {{"id", "s1"}, {"schoolId", "A"}, {"firstName", "Asha"}}, 3, "A"));
    testing::ConsoleCapture console;
    // The read fails here as well, but `always` lets the sync go ahead, so s1 still reaches the
    // cloud.
    store.refreshInBackground([]() -> FailureOr<void> { return NetworkFailure(QStringLiteral("unavailable")); },
                              QStringLiteral("A"), SyncAfterRead::always);
    EXPECT_TRUE(processEventsUntil([&] { return inCloud("s1"); }));
    EXPECT_FALSE(console.matching("Hybrid silent refresh failed").isEmpty());
}

TEST_F(OfflineRegisterStoreTest, NoRefreshRunsOnceTheStoreHasGone) {
    int reads = 0;
    {
        // The inner scope destroys the store while its refresh is still waiting in the event loop.
        // `reads` lives outside the scope, so it can be checked after the events have been
        // drained.
        OfflineRegisterStore shortLived{students, OfflineRegisterStore::servicesOf(offline.stack)};
        shortLived.refreshInBackground([&]() -> FailureOr<void> { return ++reads, FailureOr<void>{}; }, std::nullopt);
    }
    testing::drainEvents();
    EXPECT_EQ(reads, 0);
}

} // namespace
} // namespace morvik
