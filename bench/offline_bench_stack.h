#pragma once

#include "app/core/offline/connectivity/connectivity_source.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/shell/collection_specs.h"
#include "morvik/platform/clock.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>

#include <cstdlib>
#include <memory>

namespace morvik {

class AlwaysOfflineSource final : public ConnectivitySource {
public:
    FailureOr<ConnectivityReading> read() override { return ConnectivityReading{}; }
    FailureOr<Subscription> listen(Listener) override { return Subscription(); }
};

// The offline stack of a benchmark: never online, over the benchmark's local store and cloud, with its
// preferences in the given file.
struct OfflineBenchStack {
    OfflineBenchStack(LocalDatabase& db, std::shared_ptr<DocumentDatabase> cloud, const QString& preferencesFile)
        : preferences(preferencesFile),
          stack(HybridOfflineStackOptions{
              .localDb = [&db]() -> LocalDatabase& { return db; },
              .connectivitySource = [] { return std::make_unique<AlwaysOfflineSource>(); },
              .clock = &Clock::system(),
              .cloud = [cloud = std::move(cloud)] { return cloud; },
              .preferences = [this]() -> FailureOr<PreferencesStore*> { return &preferences; },
              .lifecycleObserver = &observer,
              .lifecycleSource = nullptr,
              .attachCacheManager = {},
              .startMaintenance = {},
              .startEnterprisePlatform = {},
              .stepStarted = {},
              .entityUploads = syncEntityUploadsOf(collectionSpecs()),
              .conflictStrategies = conflictStrategiesOf(collectionSpecs()),
              .syncCollections = SyncCollectionTable(collectionSpecs())}) {}

    // Builds the stack and waits until it is ready; a stack that does not get ready ends the run.
    void start() {
        const QFuture<void> building = stack.ensureInitialized();
        while (!building.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!stack.isReady()) std::abort();
    }

    JsonFilePreferencesStore preferences;
    HybridOfflineBootstrap stack;
    // Declared after the stack that it reaches, so it goes first.
    HybridLifecycleObserver observer;
};

} // namespace morvik
