#pragma once

#include "app/core/offline/sync/sync_test_doubles.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/async/future_outcome.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "morvik/platform/clock.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"

#include "support/event_loop.h"
#include "support/sync_collections.h"

#include <memory>

namespace morvik::testing {

// A real offline stack over a memory local store, a switchable network and a memory cloud, with its
// preferences in `folder` and the program's conflict table, upload and download targets. Built on demand.
struct MemoryOfflineStack {
    // `entityUploads`: the synchroniser's uploads given in the collections' own forms (the chat's, unless a
    // test gives a feature's).
    explicit MemoryOfflineStack(const QString& folder, SyncEntityUploads entityUploads = chatSyncUploads())
        : preferences(folder + QStringLiteral("/offline-preferences.json")),
          stack(HybridOfflineStackOptions{
              .localDb = [this]() -> LocalDatabase& { return db; },
              .connectivitySource = [this] { return std::make_unique<SwitchableConnectivitySource>(network); },
              .clock = &clock,
              .cloud = [this] { return cloud; },
              .preferences = [this]() -> FailureOr<PreferencesStore*> { return &preferences; },
              .lifecycleObserver = &observer,
              .lifecycleSource = &lifecycleSource,
              .attachCacheManager = {},
              .startMaintenance = {},
              .startEnterprisePlatform = {},
              .stepStarted = {},
              .entityUploads = std::move(entityUploads),
              .conflictStrategies = programConflictStrategies(),
              .syncCollections = programSyncCollections(),
              .signedInEmail = [](const QString& uid) { return uid + QStringLiteral("@school.test"); }}) {}

    // Builds the stack and waits for it; false when it failed or did not finish.
    bool build() {
        const QFuture<void> building = stack.ensureInitialized();
        return processEventsUntil([&] { return building.isFinished(); }) && futureOutcome(building).hasValue();
    }

    AppLifecycleSource lifecycleSource;
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::LocalTime)};
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>(clock));
    std::shared_ptr<SwitchableConnectivitySource::Switch> network =
        std::make_shared<SwitchableConnectivitySource::Switch>();
    // The cloud stamps its commits on the test's clock, as a server does on its own.
    std::shared_ptr<MemoryDocumentDatabase> backend =
        std::make_shared<MemoryDocumentDatabase>([this] { return Timestamp::fromDateTime(clock.now()); });
    std::shared_ptr<DocumentDatabase> cloud = std::make_shared<DocumentDatabase>(backend);
    JsonFilePreferencesStore preferences;
    HybridOfflineBootstrap stack;
    // Declared after the stack that it reaches, so it goes first; the source it follows goes last.
    HybridLifecycleObserver observer;
};

} // namespace morvik::testing
