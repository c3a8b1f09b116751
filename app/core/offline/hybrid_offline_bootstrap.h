#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/connectivity/connectivity_source.h"
#include "app/core/offline/platform_capabilities.h"
#include "app/core/offline/sync/conflict_strategy_table.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/core/offline/sync/sync_entity_uploads.h"
#include "app/core/async/set_once.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace morvik {

class AppCache;
class AppLifecycleSource;
class BackgroundSyncScheduler;
class Clock;
class ConflictResolver;
class DeviceIdentity;
class DocumentDatabase;
class HybridConnectivityService;
class HybridLifecycleObserver;
class LocalDatabase;
class PreferencesStore;
class SyncCheckpointStore;
class SyncManager;
class SyncObservability;
class SyncQueueStore;

// The holder of the offline-first repositories; it has no operations of its own yet.
struct HybridRepositoryRegistry {};

// What the offline stack is built from (the program's own come from `hybridOfflineBootstrapProvider`).
struct HybridOfflineStackOptions {
    // The local store, which must outlive the stack; the build initialises it in the background
    // (`LocalDatabase::initializeInBackground`) when it is not ready yet.
    std::function<LocalDatabase&()> localDb;
    std::function<std::unique_ptr<ConnectivitySource>()> connectivitySource;
    const Clock* clock = nullptr;
    // Read on every use, so a cloud that comes up after the stack is still used.
    std::function<std::shared_ptr<DocumentDatabase>()> cloud;
    std::function<FailureOr<PreferencesStore*>()> preferences;
    // Attached to the window lifecycle (the source, when there is one) once the synchroniser runs.
    HybridLifecycleObserver* lifecycleObserver = nullptr;
    AppLifecycleSource* lifecycleSource = nullptr;
    // The enterprise platform's share of the stack, after the lifecycle: the cache handed to the cache
    // manager, the maintenance job started, and the enterprise platform started (its failure ends the
    // build). An empty one is skipped (tests of the stack alone).
    std::function<void(AppCache&)> attachCacheManager;
    std::function<void()> startMaintenance;
    std::function<FailureOr<void>()> startEnterprisePlatform;
    // Told the name of each build step as it begins (diagnostics).
    std::function<void(const QString& step)> stepStarted;
    // The synchroniser's uploads of entity types given by the features that need their own
    // (`syncEntityUploadsOf` the collection specs).
    SyncEntityUploads entityUploads = {};
    // The rows of the conflict table given by the features (`conflictStrategiesOf` the collection
    // specs), registered before those of the entities no feature owns.
    ConflictStrategyTable conflictStrategies = {};
    // What the synchroniser uploads as documents and downloads (`SyncCollectionTable` of the collection
    // specs).
    SyncCollectionTable syncCollections = {};
    // The e-mail of the account signed in to the cloud under this uid ("" when unknown), kept with the
    // changes it makes.
    std::function<QString(const QString& uid)> signedInEmail = {};
};

// Builds, once and in a fixed order, the stack that lets the application work without a network, and
// owns it. Each part is set once; `isReady` tells when all of them may be used, and reading a part
// before that is a programming error.
class HybridOfflineBootstrap {
public:
    explicit HybridOfflineBootstrap(HybridOfflineStackOptions options);
    ~HybridOfflineBootstrap();
    HybridOfflineBootstrap(const HybridOfflineBootstrap&) = delete;
    HybridOfflineBootstrap& operator=(const HybridOfflineBootstrap&) = delete;

    // Builds the stack; finishes at once when it is ready. A failing step fails the build with its
    // error and leaves the steps done so far in place and the stack not ready. A build started while
    // another is under way fails at its first step.
    QFuture<void> ensureInitialized();
    bool isReady() const { return ready_; }

    const PlatformCapabilities& capabilities() const { return capabilities_.value(); }
    LocalDatabase& localDb() const { return *localDb_.value(); }
    HybridConnectivityService& connectivity() const { return *connectivity_.value(); }
    SyncQueueStore& syncQueue() const { return *syncQueue_.value(); }
    AppCache& cache() const { return *cache_.value(); }
    DeviceIdentity& deviceIdentity() const { return *deviceIdentity_.value(); }
    SyncCheckpointStore& checkpoints() const { return *checkpoints_.value(); }
    SyncObservability& observability() const { return *observability_.value(); }
    ConflictResolver& conflictResolver() const { return *conflictResolver_.value(); }
    BackgroundSyncScheduler& backgroundScheduler() const { return *backgroundScheduler_.value(); }
    SyncManager& syncManager() const { return *syncManager_.value(); }
    HybridRepositoryRegistry& repositories() const { return *repositories_.value(); }
    // The clock the stack was built with.
    const Clock& clock() const { return *options_.clock; }

    static constexpr int syncQueueMaxRetries = 8;
    static constexpr std::chrono::seconds finishedItemRetention{86400};

private:
    // The first steps, up to the local store, whose load the build then waits for.
    FailureOr<void> buildUntilLocalStore();
    // The steps after it up to the synchroniser's start, which the build then waits for.
    FailureOr<void> buildUntilSynchroniser();
    // The rest, once the synchroniser has started.
    FailureOr<void> finishBuild();
    FailureOr<void> startEnterprise();
    FailureOr<void> runStep(const QString& name, const std::function<FailureOr<void>()>& body);
    void attachLifecycle();
    PreferencesStore* preferencesOrNull() const;

    HybridOfflineStackOptions options_;
    bool ready_ = false;
    SetOnce<PlatformCapabilities> capabilities_;
    SetOnce<LocalDatabase*> localDb_;
    SetOnce<std::unique_ptr<HybridConnectivityService>> connectivity_;
    SetOnce<std::unique_ptr<SyncQueueStore>> syncQueue_;
    SetOnce<std::unique_ptr<AppCache>> cache_;
    SetOnce<std::unique_ptr<DeviceIdentity>> deviceIdentity_;
    SetOnce<std::unique_ptr<SyncCheckpointStore>> checkpoints_;
    SetOnce<std::unique_ptr<SyncObservability>> observability_;
    SetOnce<std::unique_ptr<ConflictResolver>> conflictResolver_;
    SetOnce<std::unique_ptr<BackgroundSyncScheduler>> backgroundScheduler_;
    SetOnce<std::unique_ptr<SyncManager>> syncManager_;
    SetOnce<std::unique_ptr<HybridRepositoryRegistry>> repositories_;
    // Receives the build's continuation; dropped when the stack goes first.
    QObject context_;
};

} // namespace morvik
