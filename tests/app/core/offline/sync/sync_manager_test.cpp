/*
 * Drives the synchroniser run by run over real local stores, a hand-moved clock and a memory
 * cloud, then checks queue, rows, cloud documents, log and published statuses. Commits pass
 * through a forwarding backend that can count, fail or refuse them, and the download step is a
 * recorder unless a test asks for the real one. A test usually lets the start-up run end, queues
 * items, runs a sync and reads that run's counters. Statuses arrive through the event loop, so
 * events must be drained before they are checked.
 */
#include "app/core/offline/sync/sync_manager.h"

#include "app/core/offline/sync/sync_test_doubles.h"
#include "app/core/offline/sync/sync_upload_pass.h"

#include "app/core/offline/store/local_database_memory.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/utils/date_time_text.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/async_failure.h"
#include "morvik/platform/document_database.h"

#include "support/conflict_strategies.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"
#include "support/sync_collections.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::enterpriseConflictStrategies;
using testing::processEventsUntil;
using testing::SwitchableConnectivitySource;
using testing::TemporaryFolder;

// Every expected time is worked out from this moment: back-off ends, server timestamps and the
// ages of conflicting copies. The clock moves only when a test moves it.
const QDateTime managerStart(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime);

QString iso(const QDateTime& at) {
    return isoDateTimeText(at);
}

// Forwards to a memory database; while `commitError` is set every write fails with it.
class FlakyWrites final : public testing::ForwardingBackend {
public:
    explicit FlakyWrites(std::shared_ptr<MemoryDocumentDatabase> inner) : ForwardingBackend(std::move(inner)) {}

    // Tries its faults in a fixed order: the general error first, then the refused document, and
    // only then the real commit. A commit is taken or refused as a whole, so a single refused
    // document keeps out the other writes of its batch too.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // Counted before a fault can return, so refused commits are included.
        ++commits;
        if (commitError) return *commitError;
        for (const auto& write : writes)
            if (write.key.path() == refusedDocument)
                return PlatformError(errorCodes::permissionDenied,
                                     QStringLiteral("Missing or insufficient permissions."));
        auto committed = ForwardingBackend::commit(caller, writes, reads);
        // Recorded only once the inner database has accepted the commit; the list therefore shows
        // what took effect and in which order.
        if (committed)
            for (const auto& write : writes)
                written << write.key.path();
        return committed;
    }

    // Stays in force until a test resets it, so every retry in between fails in the same way.
    std::optional<PlatformError> commitError;
    // Every commit that writes this document is refused.
    QString refusedDocument;
    int commits = 0;
    // The documents of the commits that took effect, in order.
    QStringList written;
};

struct DownloadCall {
    // False for a forced run: `sync("s1", true)` is recorded as {false, "s1"}, a full download.
    bool incremental;
    QString schoolId;
    bool operator==(const DownloadCall&) const = default;
    friend void PrintTo(const DownloadCall& call, std::ostream* out) {
        *out << (call.incremental ? "incremental " : "full ") << call.schoolId.toStdString();
    }
};

// Holds a complete synchroniser with its stores, network switch and cloud. Tests steer it from the
// outside, through the switch, the clock, the backend's faults and `downloadResult`, and read the
// outcome from the database and not from the manager's internals.
class SyncManagerTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the first manager exists before connectivity starts to
    // report.
    SyncManagerTest() { connectivity.start(); }

    using DownloadStep = std::function<QFuture<void>(bool incremental, const QString& schoolId)>;

    // With the synchroniser's own downloader, or one that records its calls.
    std::unique_ptr<SyncManager> makeManager(bool ownDownloader = false) {
        // Looks `downloadResult` up at each call, so a test can exchange the outcome after the
        // manager was made.
        auto recordDownload = [this](bool incremental, const QString& schoolId) {
            downloads.push_back({incremental, schoolId});
            return downloadResult();
        };
        // An empty download step makes the manager use its own downloader.
        return std::make_unique<SyncManager>(SyncManagerDependencies{
            .checkpoints = checkpoints,
            .conflictResolver = resolver,
            .connectivity = connectivity,
            .deviceIdentity = device,
            .localDb = db,
            .observability = observability,
            .syncQueue = queue,
            .scheduler = scheduler,
            .cloud = [this]() -> std::shared_ptr<DocumentDatabase> {
                // Each request for the cloud is counted, so a test can show that an item never
                // asked for it. A null result stands for a cloud that cannot be had at the moment.
                ++cloudCalls;
                return cloudAvailable ? cloud : nullptr;
            },
            .preferences = [this]() -> FailureOr<PreferencesStore*> { return &preferences; },
            .clock = clock,
            .download = ownDownloader ? DownloadStep() : DownloadStep(recordDownload),
            .entityUploads = testing::chatSyncUploads(),
            .collections = testing::programSyncCollections(),
        });
    }

    // Starts the synchroniser with an empty queue and waits for its first run to end.
    void startManager() {
        // The future of start() is finished before the run it sets off, so the manager's own
        // status has to be awaited as well. A sync called too early would find that run under way
        // and be dropped.
        runToEnd(manager->start());
        ASSERT_TRUE(processEventsUntil([&] { return !manager->currentStatus().isRunning; }));
        testing::drainEvents();
        // The start-up run's statuses would otherwise mix with those of the run under test.
        statuses.clear();
    }

    void runToEnd(const QFuture<void>& running) {
        ASSERT_TRUE(processEventsUntil([&] { return running.isFinished(); }, 100000));
        testing::drainEvents(); // statuses published last are delivered too
    }
    // Without a school the manager uses its current one. Where none was ever set the run only
    // uploads, which is what the upload tests rely on.
    void sync(const std::optional<QString>& schoolId = std::nullopt, bool force = false) {
        runToEnd(manager->syncAll(schoolId, force));
    }

    // Returns the queue item's id ("item-001" and so on), not the entity's; `queued` expects this
    // one.
    QString enqueue(const QString& entityType, const QString& entityId, SyncQueueOperation operation, Json payload,
                    SyncQueuePriority priority = SyncQueuePriority::change,
                    const QString& schoolId = QStringLiteral("s1")) {
        return queue.enqueue(entityId, entityType, operation, payload, priority, schoolId).value();
    }
    // Reads the stored row, so it shows what a restart would find. The item must still exist:
    // finished items are cleared by the run, and tests of those ask the database directly.
    SyncQueueItemModel queued(const QString& id) const {
        return syncQueueItemModelFromJson(db.getById(LocalEntityType::syncQueue, id).value(), clock.now()).value();
    }
    // Nothing stands for a missing document and for a failed read alike.
    std::optional<DocumentMap> cloudDocument(const QString& path) const {
        const auto snapshot = cloud->documentAt(path).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return snapshot->data();
    }
    // Goes through the counting backend like the synchroniser's own writes, so counters compared
    // later have to be set back after it.
    void putCloudDocument(const QString& path, const DocumentMap& data) {
        ASSERT_TRUE(cloud->documentAt(path).set(data));
    }
    Json row(LocalEntityType table, const QString& id) const { return db.getById(table, id).value(); }
    // Copies the matching entries in log order. Entries of earlier runs are included, as the log
    // is not emptied between runs.
    std::vector<SyncLogEntry> logged(const QString& event) const {
        std::vector<SyncLogEntry> entries;
        for (auto& entry : observability.log().entries())
            if (entry.event == event) entries.push_back(entry);
        return entries;
    }
    // The counters start over with each run. The reference follows them, so a listener can read
    // them in the middle of a run.
    const SyncMetrics& run() { return observability.session(); }

    ManualClock clock{managerStart};
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock));
    int nextId = 0;
    // Ids are counted up and padded to three digits, which makes them predictable. `nextId` also
    // tells a test how many items were queued so far.
    SyncQueueStore queue{db, clock, [this] { return QStringLiteral("item-%1").arg(++nextId, 3, 10, QChar(u'0')); }};
    SyncCheckpointStore checkpoints{db, clock};
    // Mutable because `logged` is const and still needs the log.
    mutable SyncObservability observability{db, clock};
    DeviceIdentity device{db, nullptr, clock, [] { return QStringLiteral("device-1"); }};
    ConflictResolver resolver{enterpriseConflictStrategies()};
    // The test keeps this half of the switch after the connectivity source has moved into the
    // service, and flips the network through it.
    std::shared_ptr<SwitchableConnectivitySource::Switch> network =
        std::make_shared<SwitchableConnectivitySource::Switch>();
    HybridConnectivityService connectivity{std::make_unique<SwitchableConnectivitySource>(network)};
    BackgroundSyncScheduler scheduler;
    // Server time: the test clock's moment, one microsecond later for every commit, so it shows write order.
    qint64 commits = 0;
    std::shared_ptr<MemoryDocumentDatabase> memory = std::make_shared<MemoryDocumentDatabase>(
        [this] { return Timestamp::fromMicrosSinceEpoch(clock.now().toMSecsSinceEpoch() * 1000 + ++commits); });
    // Everything that goes through `cloud` passes this wrapper, while faults set on `memory`
    // strike below it.
    std::shared_ptr<FlakyWrites> backend = std::make_shared<FlakyWrites>(memory);
    std::shared_ptr<DocumentDatabase> cloud = std::make_shared<DocumentDatabase>(backend);
    bool cloudAvailable = true;
    int cloudCalls = 0;
    TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    std::vector<DownloadCall> downloads;
    std::function<QFuture<void>()> downloadResult = [] { return QtFuture::makeReadyFuture(); };
    // Declared after all that it refers to, so it is destroyed before them.
    std::unique_ptr<SyncManager> manager = makeManager();
    std::vector<HybridSyncStatus> statuses;
    // Bound to the first manager's stream. A test that replaces the manager has to subscribe again
    // to see the new one's statuses.
    Subscription statusSubscription =
        manager->statusStream().listen([this](const HybridSyncStatus& status) { statuses.push_back(status); });
};

// ---- upload passes --------------------------------------------------------------------------------

TEST_F(SyncManagerTest, SixtyItemsUploadInChunksOf25WithTheStatusAfterEachItem) {
    // Counters below belong to the one run after this. The 60 items make chunks of 25, 25 and 10,
    // which lets the test look at a full chunk, a boundary and a short end.
    startManager();
    for (int i = 1; i <= 60; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert,
                {{"name", toStd(QStringLiteral("Student %1").arg(i))}});

    // The chunk counter as each status arrives, before the next item goes out.
    std::map<qint64, qint64> chunksAtPending;
    // `emplace` keeps the first value seen for a pending count, so a later status with the same
    // count cannot overwrite the moment of interest.
    const auto chunks = manager->statusStream().listen([this, &chunksAtPending](const HybridSyncStatus& status) {
        if (status.currentPhase == QStringLiteral("upload"))
            chunksAtPending.emplace(status.pendingCount, run().batchWrites);
    });

    sync();

    // Pending 36 means 24 of 60 are done, and the first chunk is still open. With item 25 the
    // count falls to 35 and the chunk is closed before that status goes out; 11 and 10 show the
    // same at item 50.
    EXPECT_EQ(chunksAtPending[36], 0) << "after item 24";
    EXPECT_EQ(chunksAtPending[35], 1) << "after item 25";
    EXPECT_EQ(chunksAtPending[11], 1) << "after item 49";
    EXPECT_EQ(chunksAtPending[10], 2) << "after item 50";
    std::vector<HybridSyncStatus> afterItems;
    // A progress of zero marks the status that opens the pass, before any item is done.
    for (const auto& status : statuses)
        if (status.currentPhase == QStringLiteral("upload") && status.progress > 0.0) afterItems.push_back(status);
    // 60 items and 2 passes make 62: a run uploads once before and once after the download, and
    // each pass ends with a status of its own.
    ASSERT_EQ(afterItems.size(), 62u) << "one status per item, then the final count of each of the two passes";
    for (int k = 1; k <= 60; ++k) {
        EXPECT_EQ(afterItems[k - 1].pendingCount, 60 - k) << "after item " << k;
        // The first upload takes up 0.4 of the run's progress: item 30 of 60 gives 0.5 * 0.4 =
        // 0.2, and item 60 gives 0.4.
        EXPECT_NEAR(afterItems[k - 1].progress, k / 60.0 * 0.4, 1e-12) << "after item " << k;
        EXPECT_TRUE(afterItems[k - 1].isRunning);
    }
    EXPECT_EQ(afterItems[29].pendingCount, 30);
    EXPECT_DOUBLE_EQ(afterItems[29].progress, 0.2);
    EXPECT_EQ(afterItems[60].pendingCount, 0);

    EXPECT_EQ(run().batchWrites, 3) << "chunks of 25, 25 and 10";
    EXPECT_EQ(run().uploadsAttempted, 60);
    EXPECT_EQ(run().uploadsSucceeded, 60);
    EXPECT_EQ(run().firestoreWrites, 60);
    // One read per item: the upload looks for an existing cloud copy before it writes.
    EXPECT_EQ(run().firestoreReads, 60);
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st60")));
    EXPECT_EQ(queue.count().value(), 0) << "the finished items are cleared";

    const HybridSyncStatus& last = manager->currentStatus();
    EXPECT_EQ(last.currentPhase, QStringLiteral("completed"));
    EXPECT_FALSE(last.isRunning);
    EXPECT_EQ(last.networkState, HybridNetworkState::online);
    EXPECT_DOUBLE_EQ(last.progress, 1.0);
    EXPECT_EQ(last.uploadedCount, 60);
    EXPECT_EQ(last.lastSyncAt, managerStart);
    // The time is kept in the preferences as well, where the next start reads it back.
    EXPECT_EQ(preferences.getString(QStringLiteral("hybrid_last_sync_at")), iso(managerStart));
}

// Connectivity is looked at between chunks, not between items.
TEST_F(SyncManagerTest, AConnectivityLossInsideAChunkFinishesTheChunkOnly) {
    startManager();
    for (int i = 1; i <= 60; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert, {{"n", i}});
    const auto subscription = manager->statusStream().listen([this](const HybridSyncStatus& status) {
        // Pending 30 is reached after item 30, inside the second chunk (26 to 50). That chunk is
        // completed, and the remaining 10 items stay queued.
        if (status.currentPhase == QStringLiteral("upload") && status.pendingCount == 30) network->set(false);
    });

    sync();

    EXPECT_EQ(run().uploadsSucceeded, 50) << "the second chunk still went out whole";
    EXPECT_EQ(run().batchWrites, 2);
    EXPECT_FALSE(cloudDocument(QStringLiteral("students/st51")));
    EXPECT_EQ(queue.count().value(), 10);
    EXPECT_EQ(manager->currentStatus().networkState, HybridNetworkState::offline);
}

TEST_F(SyncManagerTest, ABatchIsOneCommitAndARefusedItemFailsAloneInIt) {
    // Signed in, so the refusal counts against the change itself and dead-letters it. Without an
    // identity the item would be held for the sign-in.
    cloud->setCaller(CallerIdentity{QStringLiteral("admin-1"), QStringLiteral("schooladmin"), QStringLiteral("s1")});
    startManager();
    for (int i = 1; i <= 30; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert, {{"n", i}});
    backend->refusedDocument = QStringLiteral("students/st7");
    backend->commits = 0;

    sync();

    // One commit carries all 30 items and is refused because of st7. The items are then sent one
    // by one, 30 more commits, of which 29 succeed. The failed batch adds nothing to the upload
    // counters, which still show each item once.
    EXPECT_EQ(backend->commits, 1 + 30) << "the refused batch of both chunks again item by item";
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(cloudDocument(QStringLiteral("students/st%1").arg(i)).has_value(), i != 7) << "st" << i;
    EXPECT_EQ(run().uploadsAttempted, 30);
    EXPECT_EQ(run().uploadsSucceeded, 29);
    EXPECT_EQ(run().uploadsFailed, 1);
    EXPECT_EQ(run().deadLetterCount, 1);
    ASSERT_EQ(logged(QStringLiteral("sync.upload_failed")).size(), 1u);
    EXPECT_EQ(logged(QStringLiteral("sync.upload_failed")).front().entityId, QStringLiteral("st7"));
    EXPECT_EQ(queue.count().value(), 1) << "only the refused item is left";
}

TEST_F(SyncManagerTest, FourChunksGoOutInOneCommit) {
    startManager();
    // With 100 items to a commit and chunks of 25 this is 2 * 100 + 25 + 3 = 228. It ends in a
    // commit that is not full and a chunk that is not full.
    const int items = 2 * SyncUploadPass::itemsPerCommit + SyncUploadPass::chunkSize + 3;
    for (int i = 1; i <= items; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert, {{"n", i}});
    backend->commits = 0;

    sync();

    EXPECT_EQ(backend->commits, 3) << "100, 100 and the last 28";
    // 228 / 25 is nine full chunks and one of 3. Chunks are counted apart from commits, as up to
    // four of them share one.
    EXPECT_EQ(run().batchWrites, 10) << "the chunks of 25";
    EXPECT_EQ(run().uploadsSucceeded, items);
    EXPECT_EQ(queue.count().value(), 0);
}

TEST_F(SyncManagerTest, APauseSendsWhatTheBatchHoldsSoFar) {
    startManager();
    for (int i = 1; i <= 60; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert, {{"n", i}});
    backend->commits = 0;
    const auto subscription = manager->statusStream().listen([this](const HybridSyncStatus& status) {
        // Pending 25 of 60 means that 35 items are prepared. They had already been reported
        // through the status, so the pause must still commit them before the pass ends.
        if (status.currentPhase == QStringLiteral("upload") && status.pendingCount == 25) manager->pause();
    });

    sync();

    EXPECT_EQ(backend->commits, 1) << "the first 35 items in one commit";
    EXPECT_EQ(run().uploadsSucceeded, 35);
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st35")));
    EXPECT_FALSE(cloudDocument(QStringLiteral("students/st36")));
    EXPECT_EQ(queue.count().value(), 25);
}

// Two changes of st1 cannot share a commit: the second must see the copy that the first one wrote.
// The open batch is therefore sent when an entity turns up again.
TEST_F(SyncManagerTest, ASecondChangeOfAnEntityInAChunkIsSettledAgainstTheFirst) {
    startManager();
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {{"name", "Asha"}, {"n", 1}});
    enqueue(QStringLiteral("student"), QStringLiteral("st2"), SyncQueueOperation::insert, {{"name", "Ravi"}});
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::update, {{"name", "Asha K"}});
    backend->commits = 0;

    sync();

    EXPECT_EQ(backend->commits, 2) << "the chunk is committed before the second change of st1";
    EXPECT_EQ(run().uploadsSucceeded, 3);
    // One read for each of the three items; the update of st1 reads again instead of relying on
    // the first read.
    EXPECT_EQ(run().firestoreReads, 3);
    EXPECT_EQ(run().conflictsResolved, 1) << "the update found the copy the insert wrote";
    const auto st1 = cloudDocument(QStringLiteral("students/st1"));
    ASSERT_TRUE(st1);
    // The update carried only a name. That "n" is still 1 shows it was merged with the stored copy
    // and did not replace it.
    EXPECT_EQ(st1->value("n"), DocumentValue(1)) << "the update merged over the insert";
    EXPECT_EQ(queue.count().value(), 0);
}

// The item queued first has the lowest priority and must go last. The two of equal priority lie a
// single millisecond apart, so their age has to be compared to the millisecond.
TEST_F(SyncManagerTest, ItemsGoOutByPriorityThenAge) {
    startManager();
    enqueue(QStringLiteral("student"), QStringLiteral("late"), SyncQueueOperation::insert, {}, SyncQueuePriority::last);
    clock.advanceSeconds(1);
    enqueue(QStringLiteral("student"), QStringLiteral("urgent"), SyncQueueOperation::insert, {},
            SyncQueuePriority::recordedEntry);
    clock.advanceSeconds(1);
    enqueue(QStringLiteral("student"), QStringLiteral("second"), SyncQueueOperation::insert, {},
            SyncQueuePriority::change);
    clock.advanceMs(1);
    enqueue(QStringLiteral("student"), QStringLiteral("third"), SyncQueueOperation::insert, {},
            SyncQueuePriority::change);
    clock.advanceSeconds(1);

    sync();

    // One chunk, one commit: its writes in the order they go out.
    EXPECT_EQ(backend->written, QStringList({"students/urgent", "students/second", "students/third", "students/late"}));
}

TEST_F(SyncManagerTest, AFailingWriteIsRetriedWithBackOffAndDeadLetteredAfterEightRetries) {
    startManager();
    const QString id = enqueue(QStringLiteral("homework"), QStringLiteral("hw1"), SyncQueueOperation::insert,
                               {{"title", "Fractions"}});
    // A failure that is neither the cloud out of reach (which never uses retries up) nor a refusal.
    backend->commitError = PlatformError(errorCodes::internal, QStringLiteral("The write failed"));

    // The wait doubles with each failure: 2 seconds after the first, 4 after the second, up to 256
    // after the eighth. Each round fails once, shows that the item is not due one second early,
    // and then moves the clock to the exact second.
    for (int attempt = 1; attempt <= 8; ++attempt) {
        sync();
        const auto item = queued(id);
        ASSERT_EQ(item.status, SyncOperationStatus::failed) << "attempt " << attempt;
        EXPECT_EQ(item.retryCount, attempt);
        EXPECT_EQ(item.failureKind, SyncFailureKind::temporary);
        EXPECT_EQ(item.lastError, QStringLiteral("internal: The write failed"));
        const qint64 wait = qint64(1) << attempt;
        EXPECT_EQ(item.nextRetryAt, clock.now().addSecs(wait)) << "attempt " << attempt;

        clock.advanceSeconds(wait - 1);
        sync();
        EXPECT_EQ(run().uploadsAttempted, 0) << "not due one second early";
        clock.advanceSeconds(1);
    }
    // The ninth failure. No retry is left, so the item becomes a dead letter and its stored count
    // stays at 8.
    sync();

    const auto item = queued(id);
    EXPECT_EQ(item.status, SyncOperationStatus::deadLetter);
    EXPECT_EQ(item.failureKind, SyncFailureKind::permanent);
    EXPECT_EQ(item.retryCount, 8);
    EXPECT_EQ(manager->currentStatus().deadLetterCount, 1);
    EXPECT_EQ(manager->currentStatus().pendingCount, 1) << "a dead letter still needs attention";
    const auto failures = logged(QStringLiteral("sync.upload_failed"));
    // Eight retried failures and the final one. The runs that came one second early add none,
    // because they attempted nothing.
    ASSERT_EQ(failures.size(), 9u);
    EXPECT_EQ(failures.back().level, SyncLogLevel::warning);
    EXPECT_EQ(failures.back().entityId, QStringLiteral("hw1"));
    // The log names the failure as it was met, temporary and the ninth, while the stored item now
    // says permanent because it was given up.
    EXPECT_EQ(failures.back().details, (Json{{"kind", "temporary"}, {"retry", 9}}));

    // The cloud works again and much time has passed, so only the item's status can still keep it
    // from being sent.
    backend->commitError.reset();
    clock.advanceSeconds(3600);
    sync();
    EXPECT_FALSE(cloudDocument(QStringLiteral("homeworks/hw1"))) << "a dead letter is never handed out again";
}

TEST_F(SyncManagerTest, APermissionErrorDeadLettersTheItemOnItsFirstFailure) {
    // Refused to a signed-in caller: the change itself is not allowed (a caller without identity is
    // held for the sign-in instead).
    cloud->setCaller(CallerIdentity{QStringLiteral("admin-1"), QStringLiteral("schooladmin"), QStringLiteral("s1")});
    startManager();
    const QString id =
        enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {{"name", "Asha"}});
    // Only a single operation fails. The item is given up all the same, since repeating a
    // forbidden change cannot help, and no retry is counted.
    memory->failNextOperations(1, errorCodes::permissionDenied, QStringLiteral("Missing or insufficient permissions."));

    sync();

    const auto item = queued(id);
    EXPECT_EQ(item.status, SyncOperationStatus::deadLetter);
    EXPECT_EQ(item.failureKind, SyncFailureKind::permanent);
    EXPECT_EQ(item.retryCount, 0);
    EXPECT_EQ(run().deadLetterCount, 1);
    EXPECT_EQ(run().uploadsFailed, 1);
}

TEST_F(SyncManagerTest, WithoutTheCloudAnItemFailsUnavailableAndWaitsForItsRetry) {
    startManager();
    // The manager gets no cloud at all, so nothing is sent; the upload reports this as
    // "unavailable" and it is treated like a lost network.
    cloudAvailable = false;
    const QString id = enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});

    sync();

    const auto item = queued(id);
    EXPECT_EQ(item.status, SyncOperationStatus::failed);
    EXPECT_EQ(item.failureKind, SyncFailureKind::network);
    EXPECT_TRUE(item.lastError->startsWith(QStringLiteral("unavailable: ")));
    EXPECT_FALSE(connectivity.online()) << "the desk knows the cloud is away";

    cloudAvailable = true;
    connectivity.noteCloudOutcome(true); // as the probe does once the cloud answers
    testing::drainEvents();
    // Coming back online starts a run by itself, and a sync called while it is under way would be
    // dropped.
    ASSERT_TRUE(processEventsUntil([&] { return !manager->currentStatus().isRunning; }));
    // Two seconds is the wait after a first failure, so the item is due even if the run above had
    // not sent it.
    clock.advanceSeconds(2);
    sync();
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st1")));
}

// Two items wait for different reasons. Reconnecting lifts the wait of the one that never reached
// the server, but not that of the one the server failed, as being online again says nothing about
// that fault.
TEST_F(SyncManagerTest, BackOnlineWhatWaitedForTheNetworkGoesAtOnceAndOtherWaitsStay) {
    startManager();
    struct Reconnection {
        const char* name;
        std::function<void()> comeBack;
    };
    const std::vector<Reconnection> reconnections{
        {"the server answers again", [&] { connectivity.noteCloudOutcome(true); }},
        {"the network returns",
         [&] {
             network->set(false);
             testing::drainEvents();
             // The cloud is noted as reachable while the network is still off, so that the
             // network's return is what brings the desk online in this case.
             connectivity.noteCloudOutcome(true);
             testing::drainEvents();
             network->set(true);
         }},
    };
    for (const auto& reconnection : reconnections) {
        SCOPED_TRACE(reconnection.name);
        // Gives each round records of its own. The first ten letters with dashes make "the-server"
        // and "the-networ".
        const QString tag = QString::fromLatin1(reconnection.name).left(10).replace(u' ', u'-');
        // One item failed on the server's side, one could not reach it.
        const QString refused = enqueue(QStringLiteral("homework"), tag + "-refused", SyncQueueOperation::insert, {});
        backend->commitError = PlatformError(errorCodes::internal, QStringLiteral("The write failed"));
        sync();
        // From here the first item has a wait of 2 seconds. The clock stands still, so the next
        // run does not touch it and meets only the new item.
        backend->commitError.reset();
        cloudAvailable = false;
        const QString away = enqueue(QStringLiteral("homework"), tag + "-away", SyncQueueOperation::insert, {});
        sync();
        ASSERT_EQ(queued(away).failureKind, SyncFailureKind::network);
        ASSERT_TRUE(queued(away).nextRetryAt);
        ASSERT_FALSE(connectivity.online());
        // Remembered before the reconnection, to show afterwards that the time was not moved.
        const auto refusedWait = queued(refused).nextRetryAt;
        ASSERT_TRUE(refusedWait);

        cloudAvailable = true;
        reconnection.comeBack();
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !manager->currentStatus().isRunning; }));
        testing::drainEvents();

        EXPECT_TRUE(cloudDocument(QStringLiteral("homeworks/") + tag + "-away"))
            << "sent without waiting out its back-off";
        EXPECT_FALSE(db.getById(LocalEntityType::syncQueue, away)) << "completed and cleared by the run";
        EXPECT_EQ(queued(refused).status, SyncOperationStatus::failed);
        EXPECT_EQ(queued(refused).nextRetryAt, refusedWait) << "a server failure keeps its wait";
        EXPECT_FALSE(cloudDocument(QStringLiteral("homeworks/") + tag + "-refused"));
        // Now the 2 seconds since the failure are over and the wait ends in the ordinary way.
        clock.advanceSeconds(2);
        sync();
        EXPECT_TRUE(cloudDocument(QStringLiteral("homeworks/") + tag + "-refused")) << "and goes when it is due";
    }
}

// ---- the upload of one item ------------------------------------------------------------------------

struct DateFieldCase {
    const char* field;
    Json sent;
    // The value expected in the cloud: a timestamp of this text, or the same text.
    bool becomesTimestamp;
    friend void PrintTo(const DateFieldCase& value, std::ostream* out) { *out << value.field; }
};

// The field's name and its value decide together: "status" keeps a text that could be read as a
// date, and "submittedAt" keeps one that cannot. The payload's own "updatedAt" is replaced, so the
// cloud copies are ordered by one clock and not by each desk's.
TEST_F(SyncManagerTest, TopLevelDateTextsBecomeTimestampsAndUpdatedAtIsTheServerTime) {
    startManager();
    const std::vector<DateFieldCase> cases{
        {"dueDate", "2026-05-10T09:30:00.123456", true},
        {"createdAt", "2026-04-30T10:15:00.000", true},
        {"timestamp", "2026-04-30T10:16:00.000", true},
        {"birthDate", "2015-02-03", true},
        {"status", "2026-04-30T10:15:00.000", false},
        {"submittedAt", "not a date", false},
        {"title", "Fractions", false},
    };
    Json payload{{"id", "hw1"}, {"updatedAt", "2026-01-01T00:00:00.000"}, {"nested", {{"dueDate", "2026-05-10"}}}};
    for (const auto& c : cases)
        payload[c.field] = c.sent;
    enqueue(QStringLiteral("homework"), QStringLiteral("hw1"), SyncQueueOperation::insert, payload);

    sync();

    const DocumentMap written = cloudDocument(QStringLiteral("homeworks/hw1")).value();
    for (const auto& c : cases) {
        const DocumentValue value = written.value(QString::fromLatin1(c.field));
        const QString sent = fromStd(c.sent.get<std::string>());
        if (c.becomesTimestamp) {
            ASSERT_TRUE(value.isTimestamp()) << c.field;
            const auto expected = parseIsoDateTime(sent).value();
            // QDateTime holds milliseconds only, so the last three digits are taken from the text:
            // characters 23 to 25 of "2026-05-10T09:30:00.123456" are 456. Texts of 23 characters
            // or fewer have none.
            const int micros = sent.size() > 23 ? sent.mid(23, 3).toInt() : 0;
            EXPECT_EQ(value.toTimestamp(), Timestamp::fromDateTime(expected, micros)) << c.field;
        } else {
            EXPECT_EQ(value, DocumentValue(sent)) << c.field;
        }
    }
    // `commits` still holds the number of the latest commit, which was this upload, and the clock
    // has not moved since the start, so the server time can be worked out exactly.
    EXPECT_EQ(written.value("updatedAt").toTimestamp(),
              Timestamp::fromMicrosSinceEpoch(managerStart.toMSecsSinceEpoch() * 1000 + commits));
    EXPECT_EQ(written.value("nested").toMap().value("dueDate"), DocumentValue("2026-05-10")) << "nested maps stay";
    EXPECT_EQ(written.value("dirty"), DocumentValue(false));
    // The id is the document's name in the cloud and is not repeated among its fields.
    EXPECT_FALSE(written.contains("id"));
    EXPECT_EQ(written.value("schoolId"), DocumentValue("s1"));
    EXPECT_EQ(written.value("clientDeviceId"), DocumentValue("device-1"));
}

struct SchoolStampCase {
    const char* name;
    const char* itemSchool;
    Json payloadSchool; // null: the payload has none
    // The school expected in the document; nothing means that the field must be missing
    // altogether.
    std::optional<QString> written;
    friend void PrintTo(const SchoolStampCase& value, std::ostream* out) { *out << value.name; }
};

class SyncManagerSchoolStamp : public SyncManagerTest, public ::testing::WithParamInterface<SchoolStampCase> {};

// The item's school serves as a default. A school in the payload goes before it, and the markers
// "_global" and "_chat" and an empty text are no schools and must not end up in the document.
TEST_P(SyncManagerSchoolStamp, StampsTheItemsSchoolUnlessItIsGlobalOrTheDataHasOne) {
    const auto& c = GetParam();
    startManager();
    Json payload{{"name", "Term dates"}};
    if (!c.payloadSchool.is_null()) payload["schoolId"] = c.payloadSchool;
    enqueue(QStringLiteral("settings"), QStringLiteral("term"), SyncQueueOperation::upsert, payload,
            SyncQueuePriority::change, QString::fromLatin1(c.itemSchool));

    sync();

    const DocumentMap written = cloudDocument(QStringLiteral("settings/term")).value();
    if (c.written)
        EXPECT_EQ(written.value("schoolId"), DocumentValue(*c.written));
    else
        EXPECT_FALSE(written.contains("schoolId"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncManagerSchoolStamp,
    ::testing::Values(SchoolStampCase{"a school item is stamped", "s1", nullptr, QStringLiteral("s1")},
                      SchoolStampCase{"_global is not stamped", "_global", nullptr, std::nullopt},
                      SchoolStampCase{"_chat is not stamped", "_chat", nullptr, std::nullopt},
                      SchoolStampCase{"no school is not stamped", "", nullptr, std::nullopt},
                      SchoolStampCase{"the payload's school stays", "s1", "s2", QStringLiteral("s2")}));

// A local marker only passes through the queue: it is counted as a successful upload and cleared,
// but the synchroniser does not even ask for the cloud.
TEST_F(SyncManagerTest, AnHrItemCompletesWithoutTouchingTheCloud) {
    startManager();
    const QString id = enqueue(QStringLiteral("hr_employees"), QStringLiteral("e1"), SyncQueueOperation::localMarker,
                               {{"id", "e1"}, {"schoolId", "s1"}}, SyncQueuePriority::afterChanges);
    // Set back here so that requests made by the start-up run do not count.
    cloudCalls = 0;

    sync();

    EXPECT_EQ(cloudCalls, 0);
    EXPECT_EQ(run().uploadsSucceeded, 1);
    EXPECT_FALSE(db.getById(LocalEntityType::syncQueue, id)) << "completed and cleared";
}

// Here the type would normally be uploaded, so it is the operation alone that keeps the record on
// the desk.
TEST_F(SyncManagerTest, AMarkerIsNeverUploadedEvenOfATypeThatIs) {
    startManager();
    const QString id = enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::localMarker,
                               {{"id", "st1"}, {"name", "Asha"}}, SyncQueuePriority::afterChanges);
    cloudCalls = 0;

    sync();

    EXPECT_EQ(cloudCalls, 0);
    EXPECT_EQ(run().uploadsSucceeded, 1);
    EXPECT_FALSE(db.getById(LocalEntityType::syncQueue, id)) << "completed and cleared";
    EXPECT_FALSE(cloudDocument(QStringLiteral("students/st1")));
}

// A queue row as an earlier version stored it, and the document its upload writes (none: it completes
// without touching the cloud).
struct EarlierQueueRowCase {
    const char* name;
    const char* entityType;
    // Spelled as stored in the row, including forms such as "create" and "PATCH".
    const char* operation;
    int priority;
    const char* schoolId;
    Json payload;
    // Null when the row must complete without the cloud being asked.
    const char* cloudPath;
    const char* field; // a field of the written document holding "Old", if any
    friend void PrintTo(const EarlierQueueRowCase& value, std::ostream* out) { *out << value.name; }
};

class SyncManagerEarlierRows : public SyncManagerTest, public ::testing::WithParamInterface<EarlierQueueRowCase> {};

TEST_P(SyncManagerEarlierRows, UploadAsTheyDidBefore) {
    const auto& c = GetParam();
    startManager();
    // Written straight into the queue's table instead of through enqueue, with few columns and no
    // retry count or failure kind. Reading such a row must fill in what it lacks.
    ASSERT_TRUE(db.put(LocalEntityType::syncQueue, {{"id", "old-1"},
                                                    {"entityType", c.entityType},
                                                    {"operation", c.operation},
                                                    {"entityId", "x1"},
                                                    {"payload", c.payload},
                                                    {"createdAt", toStd(iso(managerStart.addSecs(-60)))},
                                                    {"schoolId", c.schoolId},
                                                    {"priority", c.priority},
                                                    {"status", "pending"}}));
    cloudCalls = 0;

    sync();

    EXPECT_EQ(run().uploadsSucceeded, 1);
    EXPECT_FALSE(db.getById(LocalEntityType::syncQueue, "old-1")) << "completed and cleared";
    if (!c.cloudPath) {
        EXPECT_EQ(cloudCalls, 0);
        return;
    }
    // Reaching the path shows that type and operation were understood; the "Old" field shows that
    // the payload came along.
    const auto written = cloudDocument(QString::fromLatin1(c.cloudPath));
    ASSERT_TRUE(written);
    if (c.field) EXPECT_EQ(written->value(QString::fromLatin1(c.field)), DocumentValue("Old"));
}

// The HR rows carry "create" and "update" and not a marker operation, so for them the entity type
// has to stop the upload. An operation nobody knows is treated as a write, so the change is not
// lost.
INSTANTIATE_TEST_SUITE_P(
    Rows, SyncManagerEarlierRows,
    ::testing::Values(
        EarlierQueueRowCase{"a chat message",
                            "chat_message",
                            "INSERT",
                            2,
                            "_chat",
                            {{"roomId", "r1"}, {"text", "Old"}},
                            "chatRooms/r1/messages/x1",
                            "text"},
        EarlierQueueRowCase{"a chat room",
                            "chat_room",
                            "INSERT",
                            4,
                            "_chat",
                            {{"currentUserId", "u1"}, {"otherUserId", "u2"}},
                            "chatRooms/x1",
                            nullptr},
        EarlierQueueRowCase{"an HR creation marker",
                            "hr_employees",
                            "create",
                            4,
                            "s1",
                            {{"id", "x1"}, {"schoolId", "s1"}},
                            nullptr,
                            nullptr},
        EarlierQueueRowCase{"an HR change marker",
                            "hr_employees",
                            "update",
                            4,
                            "s1",
                            {{"id", "x1"}, {"schoolId", "s1"}},
                            nullptr,
                            nullptr},
        EarlierQueueRowCase{"a leave marker",
                            "hr_leave_requests",
                            "create",
                            4,
                            "s1",
                            {{"id", "x1"}, {"schoolId", "s1"}},
                            nullptr,
                            nullptr},
        EarlierQueueRowCase{
            "an account of the chart", "fin_account", "UPSERT", 5, "s1", {{"name", "Old"}}, "fin_accounts/x1", "name"},
        EarlierQueueRowCase{"a student", "student", "INSERT", 3, "s1", {{"name", "Old"}}, "students/x1", "name"},
        EarlierQueueRowCase{
            "an unknown operation is written", "student", "PATCH", 3, "s1", {{"name", "Old"}}, "students/x1", "name"}));

// The collection is named differently from the entity type, and the local row lies in a table of
// its own. Both mappings have to fit for the document to arrive and the row to turn clean.
TEST_F(SyncManagerTest, AJournalGoesToTheJournalEntriesAndMarksItsLocalRowClean) {
    startManager();
    ASSERT_TRUE(db.put(LocalEntityType::finJournal, {{"id", "j1"}, {"dirty", true}, {"syncStatus", "pending"}}));
    enqueue(QStringLiteral("fin_journal"), QStringLiteral("j1"), SyncQueueOperation::upsert,
            {{"id", "j1"}, {"narration", "Fees"}});

    sync();

    EXPECT_EQ(cloudDocument(QStringLiteral("fin_journal_entries/j1"))->value("narration"), DocumentValue("Fees"));
    EXPECT_EQ(row(LocalEntityType::finJournal, "j1")["dirty"], false);
    EXPECT_EQ(row(LocalEntityType::finJournal, "j1")["syncStatus"], "synced");
}

// A payment "p1" may be stored under several prefixed ids. They are tried in order,
// "fee_payment_p1" before "payment_p1", and the search stops at the first row found, so the second
// keeps its pending state.
TEST_F(SyncManagerTest, TheFirstLocalIdCandidateWithARowIsMarkedClean) {
    startManager();
    for (const char* id : {"payment_p1", "fee_payment_p1"})
        ASSERT_TRUE(db.put(LocalEntityType::fee, {{"id", id}, {"dirty", true}, {"syncStatus", "pending"}}));
    enqueue(QStringLiteral("fee_payment"), QStringLiteral("p1"), SyncQueueOperation::insert, {{"amount", 500}});

    sync();

    EXPECT_EQ(row(LocalEntityType::fee, "fee_payment_p1")["syncStatus"], "synced") << "the entity type prefix first";
    EXPECT_EQ(row(LocalEntityType::fee, "payment_p1")["syncStatus"], "pending");
}

// A deletion has nothing to merge, so it skips the look at the cloud copy that other uploads make.
// It is counted as a delete, with no read.
TEST_F(SyncManagerTest, ADeleteRemovesTheDocumentWithoutReadingIt) {
    startManager();
    putCloudDocument(QStringLiteral("students/st1"), {{"name", "Asha"}});
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::remove, {},
            SyncQueuePriority::deletion);

    sync();

    EXPECT_FALSE(cloudDocument(QStringLiteral("students/st1")));
    EXPECT_EQ(run().batchDeletes, 1);
    EXPECT_EQ(run().firestoreReads, 0);
}

// A change of single fields needs a document to change. Written without one, it would create
// homework with a title and no subject, so it fails for now and is tried again later.
TEST_F(SyncManagerTest, AFieldChangeOfARecordTheCloudLacksWaitsForItsCreation) {
    startManager();
    // The record was never deleted (no log entry): its creation has not reached the cloud.
    const Json base = {{"id", "hw1"}, {"title", "Fractions"}, {"subject", "Maths"}};
    Json changed = base;
    changed["title"] = "Decimals";
    // The item names only "title" as changed, since that is where the record differs from its
    // base. The update of hw2 below names no fields and so counts as a whole record.
    const QString change = enqueue(QStringLiteral("homework"), QStringLiteral("hw1"), SyncQueueOperation::update,
                                   withSyncFieldChange(changed, base));
    // A whole record updated under its own id (as attendance queues one) is still written.
    enqueue(QStringLiteral("homework"), QStringLiteral("hw2"), SyncQueueOperation::update, {{"title", "Maps"}});

    sync();

    EXPECT_FALSE(cloudDocument(QStringLiteral("homeworks/hw1"))) << "no document of the changed field alone";
    const auto waiting = queued(change);
    EXPECT_EQ(waiting.status, SyncOperationStatus::failed);
    // Temporary, so the change waits out a back-off and gets another chance once the creation has
    // arrived.
    EXPECT_EQ(waiting.failureKind, SyncFailureKind::temporary);
    EXPECT_EQ(waiting.lastError, QStringLiteral("not-found: The record is not in the cloud yet"));
    ASSERT_TRUE(cloudDocument(QStringLiteral("homeworks/hw2")));
    EXPECT_EQ(cloudDocument(QStringLiteral("homeworks/hw2"))->value(QStringLiteral("title")), DocumentValue("Maps"));
}

TEST_F(SyncManagerTest, TheItemsDeviceAndIdempotencyKeyTravelWithTheDocument) {
    startManager();
    const QString id =
        queue
            .enqueue(QStringLiteral("e1"), QStringLiteral("teacher"), SyncQueueOperation::insert, {{"name", "Ravi"}},
                     SyncQueuePriority::change, QStringLiteral("s1"), QStringLiteral("key-1"))
            .value();
    // The stored item is rewritten as if another device had queued it. The document must then name
    // that device and not "device-1", which is sending it.
    auto fromOtherDevice = queued(id);
    fromOtherDevice.deviceId = QStringLiteral("device-2");
    ASSERT_TRUE(db.put(LocalEntityType::syncQueue, syncQueueItemModelToJson(fromOtherDevice)));

    sync();

    const DocumentMap written = cloudDocument(QStringLiteral("teachers/e1")).value();
    EXPECT_EQ(written.value("clientDeviceId"), DocumentValue("device-2"));
    EXPECT_EQ(written.value("idempotencyKey"), DocumentValue("key-1"));
}

// The message has the higher priority and goes out before its room. Its path is built from the
// payload's roomId, so the room's document need not exist yet.
TEST_F(SyncManagerTest, ChatMessagesGoUnderTheirRoomAndChatRoomsAreDirect) {
    startManager();
    enqueue(QStringLiteral("chat_message"), QStringLiteral("m1"), SyncQueueOperation::insert,
            {{"id", "m1"}, {"roomId", "r1"}, {"text", "Hello"}, {"timestamp", "2026-05-01T07:59:00.000"}},
            SyncQueuePriority::recordedEntry, QStringLiteral("_chat"));
    enqueue(QStringLiteral("chat_room"), QStringLiteral("r1"), SyncQueueOperation::insert,
            {{"currentUserId", "u1"}, {"otherUserId", "u2"}}, SyncQueuePriority::afterChanges, QStringLiteral("_chat"));

    sync();

    const DocumentMap message = cloudDocument(QStringLiteral("chatRooms/r1/messages/m1")).value();
    EXPECT_EQ(message.value("text"), DocumentValue("Hello"));
    // 07:59 is one minute before the start of the test clock at 08:00.
    EXPECT_EQ(message.value("timestamp").toTimestamp(), Timestamp::fromDateTime(managerStart.addSecs(-60)));
    EXPECT_FALSE(message.contains("id"));
    // "_chat" is no school, so the message is not stamped with one.
    EXPECT_FALSE(message.contains("schoolId"));
    const DocumentMap room = cloudDocument(QStringLiteral("chatRooms/r1")).value();
    // Built from the payload's two user ids; the queued room had no participant list of its own.
    EXPECT_EQ(room.value("participantIds"), DocumentValue(DocumentList{"u1", "u2"}));
    EXPECT_EQ(room.value("type"), DocumentValue("direct"));
    EXPECT_TRUE(room.value("createdAt").isTimestamp());
    EXPECT_EQ(room.value("clientDeviceId"), DocumentValue("device-1"));
    EXPECT_EQ(run().uploadsSucceeded, 2);
}

struct BrokenChatCase {
    const char* name;
    const char* entityType;
    Json payload;
    SyncOperationStatus status;
    friend void PrintTo(const BrokenChatCase& value, std::ostream* out) { *out << value.name; }
};

class SyncManagerBrokenChat : public SyncManagerTest, public ::testing::WithParamInterface<BrokenChatCase> {};

// Whatever is wrong with the chat item, it must not count as uploaded or leave the queue, or the
// sender would take it for delivered. Whether it is given up or retried depends on the fault.
TEST_P(SyncManagerBrokenChat, IsNeverReportedAsDelivered) {
    const auto& c = GetParam();
    startManager();
    const QString id = enqueue(QString::fromLatin1(c.entityType), QStringLiteral("x1"), SyncQueueOperation::insert,
                               c.payload, SyncQueuePriority::recordedEntry, QStringLiteral("_chat"));

    sync();

    const auto item = queued(id);
    EXPECT_EQ(item.status, c.status);
    EXPECT_EQ(run().uploadsSucceeded, 0);
    EXPECT_EQ(run().deadLetterCount, c.status == SyncOperationStatus::deadLetter ? 1 : 0);
    EXPECT_FALSE(cloudDocument(QStringLiteral("chatRooms/x1")));
}

// A missing room or participant stays missing however often the item is sent, so it is a dead
// letter at once. An unreadable time counts as an ordinary failure and keeps its retries.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncManagerBrokenChat,
    ::testing::Values(
        BrokenChatCase{"a message without a room", "chat_message", {{"text", "Hi"}}, SyncOperationStatus::deadLetter},
        BrokenChatCase{
            "a message with an empty room", "chat_message", {{"roomId", ""}}, SyncOperationStatus::deadLetter},
        BrokenChatCase{
            "a room with one participant", "chat_room", {{"currentUserId", "u1"}}, SyncOperationStatus::deadLetter},
        BrokenChatCase{"a message whose time is no date is retried",
                       "chat_message",
                       {{"roomId", "r9"}, {"timestamp", "yesterday"}},
                       SyncOperationStatus::failed}));

// ---- conflicts with an existing cloud document -----------------------------------------------------

struct ConflictCase {
    const char* name;
    const char* entityType;
    const char* operation;
    const char* collection;
    LocalEntityType table;
    // Can differ from the entity's id: the examination "x1" is kept in the result table as
    // "exam_x1".
    const char* localRowId;
    // The local change's "updatedAt" against the cloud copy's, in seconds from the start.
    int localSeconds;
    // Less negative is newer: -60 against -600 means one minute old against ten.
    int remoteSeconds;
    const char* cloudName; // "local" or "remote": whose name the cloud holds afterwards
    const char* logMessage;
    friend void PrintTo(const ConflictCase& value, std::ostream* out) { *out << value.name; }
};

class SyncManagerConflicts : public SyncManagerTest, public ::testing::WithParamInterface<ConflictCase> {};

// The cloud holds a copy before the upload, so each case meets a conflict. Whoever wins, cloud and
// local row must end with the same name, the item counts as uploaded, and one conflict is logged.
TEST_P(SyncManagerConflicts, EachEntityFollowsItsStrategy) {
    const auto& c = GetParam();
    startManager();
    const QString path = QString::fromLatin1(c.collection) + QStringLiteral("/x1");
    // "room" exists only in the cloud copy. It must survive even where the local change wins, as
    // the write is merged into the document.
    putCloudDocument(path, {{"name", "remote"},
                            {"room", "B-12"},
                            {"updatedAt", Timestamp::fromDateTime(managerStart.addSecs(c.remoteSeconds))}});
    ASSERT_TRUE(db.put(c.table, {{"id", c.localRowId}, {"name", "local"}, {"dirty", true}, {"syncStatus", "pending"}}));
    enqueue(QString::fromLatin1(c.entityType), QStringLiteral("x1"),
            syncQueueOperationNames.find(QString::fromLatin1(c.operation)).value(),
            {{"id", "x1"}, {"name", "local"}, {"updatedAt", toStd(iso(managerStart.addSecs(c.localSeconds)))}});

    sync();

    const bool localWon = QByteArray(c.cloudName) == "local";
    const DocumentMap written = cloudDocument(path).value();
    EXPECT_EQ(written.value("name"), DocumentValue(c.cloudName));
    EXPECT_EQ(written.value("room"), DocumentValue("B-12")) << "fields only the cloud has stay";
    const Json local = row(c.table, QString::fromLatin1(c.localRowId));
    EXPECT_EQ(local["name"], c.cloudName) << "the local row agrees with the cloud";
    EXPECT_EQ(local["syncStatus"], "synced");
    EXPECT_EQ(local["dirty"], false);
    if (!localWon) {
        // Where the cloud wins, its copy is taken into the local row, so the field the desk never
        // had appears there.
        EXPECT_EQ(local["room"], "B-12") << "the cloud copy was taken as plain JSON";
    }
    EXPECT_EQ(run().conflictsResolved, 1);
    EXPECT_EQ(run().uploadsSucceeded, 1);

    const auto conflicts = logged(QStringLiteral("sync.conflict"));
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].message, QString::fromLatin1(c.logMessage));
    EXPECT_EQ(conflicts[0].details["operation"], c.operation);
    // The log keeps both original times, so a decision can be followed later although the document
    // now carries the server's time.
    EXPECT_EQ(conflicts[0].details["localUpdatedAt"], toStd(iso(managerStart.addSecs(c.localSeconds))));
    EXPECT_EQ(conflicts[0].details["remoteUpdatedAt"], toStd(iso(managerStart.addSecs(c.remoteSeconds))));
}

// Each policy appears with the times that tell it apart. Settings lose although they are newer,
// and attendance goes by time in both directions. Examinations are named serverWins, yet an update
// goes by time: at -60 against -600 it reaches the cloud, the other way round it does not.
// Inserting an examination that already exists keeps the cloud copy even when the local one is
// newer.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncManagerConflicts,
    ::testing::Values(
        ConflictCase{"a student update is merged field by field", "student", "UPDATE", "students",
                     LocalEntityType::student, "x1", -600, -60, "local", "winner=merge policy=fieldMerge"},
        ConflictCase{"newer attendance wins", "attendance", "UPDATE", "attendance", LocalEntityType::attendance, "x1",
                     -60, -600, "local", "winner=local policy=newestTimestamp"},
        ConflictCase{"older attendance gives way", "attendance", "UPDATE", "attendance", LocalEntityType::attendance,
                     "x1", -600, -60, "remote", "winner=remote policy=newestTimestamp"},
        ConflictCase{"settings keep the cloud copy", "settings", "UPSERT", "settings", LocalEntityType::settings, "x1",
                     -60, -600, "remote", "winner=remote policy=serverWins"},
        ConflictCase{"a newer examination update reaches the cloud", "examination", "UPDATE", "examinations",
                     LocalEntityType::result, "exam_x1", -60, -600, "local", "winner=local policy=serverWins"},
        ConflictCase{"an older examination update takes the cloud copy", "examination", "UPDATE", "examinations",
                     LocalEntityType::result, "exam_x1", -600, -60, "remote", "winner=remote policy=serverWins"},
        ConflictCase{"a duplicate examination insert keeps the cloud copy", "examination", "INSERT", "examinations",
                     LocalEntityType::result, "exam_x1", -60, -600, "remote", "winner=remote policy=serverWins"}));

// ---- runs ---------------------------------------------------------------------------------------

TEST_F(SyncManagerTest, ASecondDownloadOfTheSameSchoolWithin45SecondsIsSkippedUnlessForced) {
    // No school is set yet, so the start-up run has recorded no download and the list begins
    // empty.
    startManager();
    sync(QStringLiteral("s1"));
    EXPECT_EQ(downloads, (std::vector<DownloadCall>{{true, "s1"}}));

    // Exactly 45 seconds still falls inside the window. Only the download is skipped; the upload
    // of the same run goes ahead.
    clock.advanceSeconds(45);
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});
    sync(QStringLiteral("s1"));
    EXPECT_EQ(downloads.size(), 1u);
    EXPECT_EQ(run().duplicateDownloadsSkipped, 1);
    EXPECT_EQ(run().uploadsSucceeded, 1) << "the upload still runs";

    sync(QStringLiteral("s1"), true);
    // Another school goes through at once, although no time has passed: the window applies to each
    // school by itself.
    sync(QStringLiteral("s2"));
    clock.advanceSeconds(46);
    // Called without a school, the run takes the last one synced, s2, and 46 seconds after its
    // last download that one is due again.
    sync(); // the current school, s2
    EXPECT_EQ(downloads, (std::vector<DownloadCall>{{true, "s1"}, {false, "s1"}, {true, "s2"}, {true, "s2"}}));
    EXPECT_EQ(manager->currentSchoolId(), QStringLiteral("s2"));
}

TEST_F(SyncManagerTest, ARunWithoutASchoolUploadsTwiceButDownloadsNothing) {
    startManager();
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});
    // An item queued while the run is under way is picked up by its second upload.
    const auto subscription = manager->statusStream().listen([this](const HybridSyncStatus& status) {
        // Adds the second item when the first pass has emptied the queue. Queuing raises `nextId`
        // to 2, so the same status from the second pass does not add yet another.
        if (status.currentPhase == QStringLiteral("upload") && status.pendingCount == 0 && nextId == 1)
            enqueue(QStringLiteral("student"), QStringLiteral("st2"), SyncQueueOperation::insert, {});
    });

    sync();

    EXPECT_TRUE(downloads.empty());
    // No download was due without a school, so none is counted as skipped either.
    EXPECT_EQ(run().duplicateDownloadsSkipped, 0);
    EXPECT_EQ(run().uploadsSucceeded, 2);
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st2")));
}

TEST_F(SyncManagerTest, OfflineARunOnlyRecordsTheNetworkStateAndPausedItChangesNothing) {
    startManager();
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});
    const qint64 runsBefore = observability.statistics().totalSyncRuns;
    network->set(false);
    testing::drainEvents();
    // A copy, taken after the network loss was delivered, so the comparison below shows that the
    // offline run changed no part of the status.
    const HybridSyncStatus offline = manager->currentStatus();
    EXPECT_EQ(offline.networkState, HybridNetworkState::offline);

    sync(QStringLiteral("s1"));
    EXPECT_EQ(manager->currentStatus(), offline);
    EXPECT_EQ(observability.statistics().totalSyncRuns, runsBefore);
    EXPECT_TRUE(downloads.empty());

    // Paused while still offline, so that the return of the network is tested against the pause:
    // neither the reconnection nor a direct call may start a run.
    manager->pause();
    const HybridSyncStatus paused = manager->currentStatus();
    EXPECT_EQ(paused.currentPhase, QStringLiteral("paused"));
    network->set(true);
    testing::drainEvents();
    sync(QStringLiteral("s1"));
    EXPECT_EQ(manager->currentStatus().currentPhase, QStringLiteral("paused"));
    EXPECT_EQ(observability.statistics().totalSyncRuns, runsBefore) << "no run, not even on reconnecting";
    EXPECT_FALSE(cloudDocument(QStringLiteral("students/st1")));
}

TEST_F(SyncManagerTest, ASyncAskedForDuringARunReturnsAtOnceAndIsDropped) {
    startManager();
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});
    const qint64 runsBefore = observability.statistics().totalSyncRuns;

    // The first call is already under way when the second arrives. The second is not kept for
    // later: its future is finished at once, and s2 appears neither in the downloads nor in the
    // count of runs.
    const QFuture<void> first = manager->syncAll(QStringLiteral("s1"));
    const QFuture<void> second = manager->syncAll(QStringLiteral("s2"));

    EXPECT_FALSE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
    runToEnd(first);
    EXPECT_EQ(observability.statistics().totalSyncRuns, runsBefore + 1);
    EXPECT_EQ(downloads, (std::vector<DownloadCall>{{true, "s1"}}));
}

// The pause takes effect after the item in hand. Three of ten are sent, the run still finishes and
// so reports "completed" over "paused", but the scheduler stays stopped.
TEST_F(SyncManagerTest, APauseBetweenItemsLetsTheRunEndAsCompletedWithNothingMoreUploaded) {
    startManager();
    for (int i = 1; i <= 10; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert, {});
    const auto subscription = manager->statusStream().listen([this](const HybridSyncStatus& status) {
        if (status.currentPhase == QStringLiteral("upload") && status.pendingCount == 7) manager->pause();
    });

    sync(QStringLiteral("s1"));

    EXPECT_EQ(run().uploadsSucceeded, 3);
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st3")));
    EXPECT_FALSE(cloudDocument(QStringLiteral("students/st4")));
    EXPECT_EQ(queue.count().value(), 7);
    EXPECT_EQ(manager->currentStatus().currentPhase, QStringLiteral("completed"));
    EXPECT_FALSE(manager->currentStatus().isRunning);
    EXPECT_FALSE(scheduler.isActive());
    // The pause did show for a moment; the final status only replaced it.
    const bool sawPaused = std::any_of(statuses.begin(), statuses.end(), [](const HybridSyncStatus& status) {
        return status.currentPhase == QStringLiteral("paused");
    });
    EXPECT_TRUE(sawPaused);
}

TEST_F(SyncManagerTest, AFailedRunIsReportedRolledBackAndNeverRaised) {
    startManager();
    const QString interrupted =
        enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});
    // As if the program had stopped in the middle of this upload. An item in progress is not
    // handed out, so it stays untouched until the failed run sets such items back.
    ASSERT_TRUE(queue.markInProgress(interrupted));
    // The upload succeeds with nothing to do and the failure comes from the download step, as an
    // exception in its future.
    downloadResult = [] { return QtFuture::makeExceptionalFuture(AsyncFailure(QStringLiteral("disk full"))); };
    ConsoleCapture console;

    const QFuture<void> running = manager->syncAll(QStringLiteral("s1"));
    runToEnd(running);

    // A QFuture that carries an exception counts as cancelled. This one must not, since callers
    // start a run without expecting it to throw.
    EXPECT_FALSE(running.isCanceled());
    const auto lines = console.matching(QStringLiteral("SyncManager.syncAll failed: disk full\n"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_GE(lines[0].count(u'\n'), 1) << "with the stack trace";
    const HybridSyncStatus& status = manager->currentStatus();
    EXPECT_EQ(status.currentPhase, QStringLiteral("failed"));
    EXPECT_EQ(status.lastError, QStringLiteral("disk full"));
    EXPECT_FALSE(status.isRunning);
    EXPECT_EQ(status.pendingCount, 1);
    EXPECT_EQ(queued(interrupted).status, SyncOperationStatus::pending);
    EXPECT_EQ(observability.statistics().failedSyncRuns, 1);
    EXPECT_EQ(logged(QStringLiteral("sync.failed")).size(), 1u);

    downloadResult = [] { return QtFuture::makeReadyFuture(); };
    // Past the 45 seconds, so the second run is free to download again.
    clock.advanceSeconds(60);
    sync(QStringLiteral("s1"));
    EXPECT_FALSE(manager->currentStatus().lastError) << "a successful run clears the error";
}

TEST_F(SyncManagerTest, ItsOwnDownloaderFillsTheLocalTablesAndReportsProgressInTheStatus) {
    // The new manager replaces the one the fixture subscribed to, hence the subscription of its
    // own below.
    manager = makeManager(true);
    const auto subscription =
        manager->statusStream().listen([this](const HybridSyncStatus& status) { statuses.push_back(status); });
    startManager();
    putCloudDocument(QStringLiteral("students/st1"), {{"name", "Asha"}, {"schoolId", "s1"}});

    sync(QStringLiteral("s1"));

    EXPECT_EQ(row(LocalEntityType::student, "st1")["name"], "Asha");
    std::vector<double> downloadProgress;
    for (const auto& status : statuses)
        if (status.currentPhase == QStringLiteral("download") &&
            (downloadProgress.empty() || downloadProgress.back() != status.progress))
            downloadProgress.push_back(status.progress);
    ASSERT_EQ(downloadProgress.size(), 4u);
    EXPECT_DOUBLE_EQ(downloadProgress[0], 0.5);
    EXPECT_NEAR(downloadProgress[1], 0.66, 1e-9);
    EXPECT_NEAR(downloadProgress[2], 0.82, 1e-9);
    EXPECT_NEAR(downloadProgress[3], 0.9, 1e-9);
    EXPECT_EQ(manager->currentStatus().downloadedCount, run().downloadsSucceeded);
    EXPECT_GT(run().downloadsSucceeded, 0);

    // The network goes while the second group of four collections is under way: the last group is
    // not started.
    EXPECT_EQ(run().downloadsAttempted, 14);
    const auto goOffline = manager->statusStream().listen([this](const HybridSyncStatus& status) {
        // Fires at 0.66, when the first group is done. The group then under way is finished, which
        // makes two groups of four, 8 collections instead of 14.
        if (status.currentPhase == QStringLiteral("download") && status.progress > 0.6) network->set(false);
    });
    // Forced, as the clock has not moved since the last download and it would be skipped
    // otherwise.
    sync(QStringLiteral("s1"), true);
    EXPECT_EQ(run().downloadsAttempted, 8);
}

// A first download longer than a run goes on in the next run at once, not at the scheduler's next tick,
// until the collection is whole; the status carries the collection's progress.
TEST_F(SyncManagerTest, ADownloadLongerThanARunGoesOnInTheNextRunAtOnce) {
    manager = makeManager(true);
    startManager();
    // More students than a single run fetches, so the collection is left incomplete after the
    // first one.
    constexpr int studentCount = 10'200;
    // Filled in batches of the largest size one commit allows; the last batch takes what is left.
    // The numbers are padded to five digits so that the ids sort in the order they were made.
    for (int from = 0; from < studentCount; from += static_cast<int>(maxWritesPerCommit)) {
        auto batch = cloud->batch();
        for (int n = from; n < std::min(studentCount, from + static_cast<int>(maxWritesPerCommit)); ++n)
            batch.set(cloud->collection("students").doc(QStringLiteral("st%1").arg(n, 5, 10, QChar(u'0'))),
                      {{"name", "Asha"}, {"schoolId", "s1"}});
        ASSERT_TRUE(batch.commit());
    }
    const qint64 runsBefore = observability.statistics().totalSyncRuns;

    sync(QStringLiteral("s1"));
    // The continuing run starts after the future of the first has finished, so waiting for that
    // future is not enough. Both conditions are needed: every row is there, and no run is active.
    ASSERT_TRUE(processEventsUntil(
        [&] { return db.count(LocalEntityType::student) == studentCount && !manager->currentStatus().isRunning; },
        100000));
    testing::drainEvents();

    // The requested run and one more. A third would mean that the continuation does not notice
    // that the collection is whole.
    EXPECT_EQ(observability.statistics().totalSyncRuns, runsBefore + 2) << "one more run, and no other after it";
    std::vector<QString> triggers;
    for (const auto& entry : logged("sync.trigger"))
        triggers.push_back(entry.message);
    // Only runs the manager starts by itself log a trigger; the direct call in between leaves
    // none.
    EXPECT_EQ(triggers, (std::vector<QString>{"app_start", "download_continues"}));
    const CollectionDownloadProgress* students = manager->currentStatus().download.find("students");
    ASSERT_NE(students, nullptr);
    EXPECT_EQ(students->state, CollectionDownloadState::completed);
    EXPECT_EQ(students->done, studentCount);
    EXPECT_EQ(students->total, studentCount);
}

// ---- start, connectivity, scheduler, disposal -------------------------------------------------------

TEST_F(SyncManagerTest, StartRollsBackPublishesTheFirstStatusAndRunsWhenOnline) {
    // Prepared before start(): an item left in progress, a stored time of the last sync and a
    // current school, as a restart after an interruption would find them.
    const QString interrupted =
        enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});
    ASSERT_TRUE(queue.markInProgress(interrupted));
    ASSERT_TRUE(preferences.setString(QStringLiteral("hybrid_last_sync_at"), QStringLiteral("2026-04-30T18:00:00")));
    manager->setCurrentSchoolId(QStringLiteral("s1"));

    const QFuture<void> started = manager->start();
    // start() is done once the first status is ready and the run is set off; it does not wait for
    // the run. That leaves a moment to check that the interrupted item is pending again.
    EXPECT_TRUE(started.isFinished());
    EXPECT_EQ(manager->deviceId(), QStringLiteral("device-1"));
    EXPECT_EQ(queued(interrupted).status, SyncOperationStatus::pending) << "set back before the first run";
    testing::drainEvents();
    ASSERT_FALSE(statuses.empty());
    // Counts the item that was set back, which is why the rollback must come before this status.
    EXPECT_EQ(statuses.front().pendingCount, 1);
    EXPECT_EQ(statuses.front().lastSyncAt, QDateTime(QDate(2026, 4, 30), QTime(18, 0), Qt::LocalTime));
    EXPECT_EQ(statuses.front().networkState, HybridNetworkState::online);

    ASSERT_TRUE(processEventsUntil([&] { return manager->currentStatus().currentPhase == "completed"; }));
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st1")));
    EXPECT_EQ(downloads, (std::vector<DownloadCall>{{true, "s1"}}));
    const auto triggers = logged(QStringLiteral("sync.trigger"));
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].message, QStringLiteral("app_start"));
    EXPECT_TRUE(scheduler.isActive());

    // Calling it again must not begin another run or a second listener, as the total of one run
    // shows.
    runToEnd(manager->start());
    EXPECT_EQ(observability.statistics().totalSyncRuns, 1) << "a second start does nothing";
}

TEST_F(SyncManagerTest, StartingOfflineWaitsForTheNetworkToReturn) {
    network->set(false);
    testing::drainEvents();
    enqueue(QStringLiteral("student"), QStringLiteral("st1"), SyncQueueOperation::insert, {});

    // Offline, start() publishes its status and sets off no run, so the queued student stays where
    // it is.
    runToEnd(manager->start());
    EXPECT_EQ(statuses.front().networkState, HybridNetworkState::offline);
    EXPECT_EQ(observability.statistics().totalSyncRuns, 0);

    network->set(true);
    ASSERT_TRUE(processEventsUntil([&] { return manager->currentStatus().currentPhase == "completed"; }));
    EXPECT_TRUE(cloudDocument(QStringLiteral("students/st1")));
    const auto triggers = logged(QStringLiteral("sync.trigger"));
    // One trigger only, for the network's return; the start itself logged none because it did not
    // run.
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0].message, QStringLiteral("internet_restored"));
}

TEST_F(SyncManagerTest, ASchedulerTickSyncsTheCurrentSchoolUnlessPaused) {
    startManager();
    manager->setCurrentSchoolId(QStringLiteral("s1"));

    // A tick is busy until the run it began has ended, and a tick that arrives in that time does
    // nothing. Two ticks therefore give one download.
    scheduler.tick();
    EXPECT_TRUE(scheduler.isBusy());
    scheduler.tick(); // overlaps the busy tick: nothing
    ASSERT_TRUE(processEventsUntil([&] { return !scheduler.isBusy(); }));
    EXPECT_EQ(downloads, (std::vector<DownloadCall>{{true, "s1"}}));

    manager->pause();
    // Long past the 45 seconds, so the missing download can only be due to the pause.
    clock.advanceSeconds(300);
    scheduler.tick();
    ASSERT_TRUE(processEventsUntil([&] { return !scheduler.isBusy(); }));
    EXPECT_EQ(downloads.size(), 1u);
}

TEST_F(SyncManagerTest, SurvivesBeingDisposedOrDestroyedMidRun) {
    startManager();
    for (int i = 1; i <= 5; ++i)
        enqueue(QStringLiteral("student"), QStringLiteral("st%1").arg(i), SyncQueueOperation::insert, {});
    std::optional<std::size_t> deliveredAtDisposal;
    const auto subscription = manager->statusStream().listen([&](const HybridSyncStatus& status) {
        // Reacts once, after the first of the five items. The fixture's own listener was added
        // earlier and has already stored this status, so the size taken next includes it.
        if (deliveredAtDisposal || status.pendingCount != 4) return;
        manager->dispose();
        deliveredAtDisposal = statuses.size();
    });

    runToEnd(manager->syncAll());
    ASSERT_TRUE(deliveredAtDisposal);
    // Disposal silences the stream and stops the scheduler but does not cut off the upload, so no
    // item is left half sent.
    EXPECT_EQ(run().uploadsSucceeded, 5) << "the run under way ends";
    EXPECT_EQ(statuses.size(), *deliveredAtDisposal) << "nothing is broadcast after disposal";
    EXPECT_FALSE(scheduler.isActive());

    manager = makeManager();
    enqueue(QStringLiteral("student"), QStringLiteral("st6"), SyncQueueOperation::insert, {});
    const QFuture<void> abandoned = manager->syncAll();
    // Destroys the manager while its run is under way. The run must let go of it without touching
    // freed members, and its future must still finish, or whoever waits for it would hang.
    manager.reset();
    testing::drainEvents();
    EXPECT_TRUE(abandoned.isFinished());
}

} // namespace
} // namespace morvik
