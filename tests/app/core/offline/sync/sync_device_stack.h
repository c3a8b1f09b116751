#pragma once

#include "app/core/offline/sync/sync_manager.h"

#include "app/core/offline/sync/sync_test_doubles.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/plugins/preferences_store.h"

#include "morvik/platform/document_database.h"

#include "support/conflict_strategies.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvik::testing {

// One device's offline stack: its own data folder with the local store and preferences, queue,
// bookkeeping and synchroniser, over its own client of the shared cloud.
struct DeviceStack {
    // The school the devices work for.
    static inline const QString school = QStringLiteral("s1");

    DeviceStack(const QString& dataFolder, std::shared_ptr<DocumentDatabase> cloudClient, const Clock& clock,
                const QString& deviceId, AtomicWriteOptions writeOptions = {})
        : db(std::make_unique<FileLocalDatabase>(dataFolder + QStringLiteral("/devu_dediv/v1"), clock,
                                                 std::move(writeOptions))),
          preferences(dataFolder + QStringLiteral("/preferences.json")), queue(db, clock), checkpoints(db, clock),
          observability(db, clock), device(db, &preferences, clock, [deviceId] { return deviceId; }),
          cloud(std::move(cloudClient)),
          manager(SyncManagerDependencies{
              .checkpoints = checkpoints,
              .conflictResolver = resolver,
              .connectivity = connectivity,
              .deviceIdentity = device,
              .localDb = db,
              .observability = observability,
              .syncQueue = queue,
              .scheduler = scheduler,
              .cloud = [this] { return cloud; },
              .preferences = [this]() -> FailureOr<PreferencesStore*> { return &preferences; },
              .clock = clock,
              .collections = programSyncCollections(),
          }) {
        db.initialize();
        connectivity.start();
        // As the program's stack does: a desk that found the server away asks it again.
        connectivity.setCloudProbe(
            [this] { return QtFuture::makeReadyFuture(cloud->backend()->serverTime().hasValue()); });
        // As the program's stack does: changes are made by the user the cloud client acts for.
        queue.setAuthorSource([this]() -> std::optional<SyncQueueAuthor> {
            const CallerIdentity caller = cloud->caller();
            if (!caller.isAuthenticated()) return std::nullopt;
            return SyncQueueAuthor{caller.uid, caller.role, caller.uid + QStringLiteral("@school.test")};
        });
    }

    // Waits for whatever the synchroniser is doing (its first run after start, a run on reconnection).
    void settle() {
        ASSERT_TRUE(processEventsUntil([&] { return !manager.currentStatus().isRunning; }, 100000));
        testing::drainEvents();
    }
    void runToEnd(const QFuture<void>& running) {
        ASSERT_TRUE(processEventsUntil([&] { return running.isFinished(); }, 100000));
        settle();
    }
    void start() { runToEnd(manager.start()); }
    // Back online: the run the reconnection starts (on the next turn of the event loop), to its end.
    void reconnect() {
        network->set(true);
        testing::drainEvents();
        settle();
    }
    void sync(bool force = false) { runToEnd(manager.syncAll(school, force)); }

    // A new student as the offline-first repository keeps it: the local row, then the queued change.
    void writeStudent(const QString& id, const QString& firstName) {
        const Json record = {{"id", toStd(id)},
                             {"schoolId", toStd(school)},
                             {"firstName", toStd(firstName)},
                             {"lastName", "Rao"},
                             {"admissionNumber", "A-" + toStd(id)}};
        ASSERT_TRUE(db.put(LocalEntityType::student, {{"id", toStd(id)},
                                                      {"schoolId", toStd(school)},
                                                      {"name", toStd(firstName) + " Rao"},
                                                      {"firstName", toStd(firstName)},
                                                      {"dirty", true},
                                                      {"syncStatus", "pending"},
                                                      {"payload", record}}));
        ASSERT_TRUE(queue.enqueue(id, QStringLiteral("student"), SyncQueueOperation::insert, record,
                                  SyncQueuePriority::change, school));
    }

    // An edit of the student's first name, queued as the register queues one.
    void updateStudent(const QString& id, const QString& firstName) {
        const Json change = {{"id", toStd(id)}, {"schoolId", toStd(school)}, {"firstName", toStd(firstName)}};
        ASSERT_TRUE(queue.enqueue(id, QStringLiteral("student"), SyncQueueOperation::update, change,
                                  SyncQueuePriority::change, school));
    }

    std::optional<Json> row(LocalEntityType table, const QString& id) const { return db.getById(table, id); }
    const SyncMetrics& run() { return observability.session(); }

    LocalDatabase db;
    JsonFilePreferencesStore preferences;
    SyncQueueStore queue;
    SyncCheckpointStore checkpoints;
    SyncObservability observability;
    DeviceIdentity device;
    ConflictResolver resolver{enterpriseConflictStrategies()};
    std::shared_ptr<SwitchableConnectivitySource::Switch> network =
        std::make_shared<SwitchableConnectivitySource::Switch>();
    HybridConnectivityService connectivity{std::make_unique<SwitchableConnectivitySource>(network)};
    BackgroundSyncScheduler scheduler;
    std::shared_ptr<DocumentDatabase> cloud;
    SyncManager manager;
};

} // namespace morvik::testing
