/*
 * Builds the offline stack in three synchronous stretches joined by two asynchronous waits: first
 * the capabilities and the local store's pointer, then, after the store's background load, the
 * parts up to the synchroniser, and last, after the synchroniser's start, the registry, the
 * lifecycle observer and the optional enterprise hooks. The parts go into set-once holders and
 * later ones take earlier ones through the accessors, so the order of the steps is the order of
 * their dependencies. A step's failure travels up as a FailureOr and reaches the caller of
 * ensureInitialized as an AsyncFailure on the future. ready_ is raised at the very end.
 */
#include "app/core/offline/hybrid_offline_bootstrap.h"

#include "app/core/cache/app_cache.h"
#include "app/core/async/future_outcome.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_logger.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/sync/background_sync_scheduler.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/device_identity.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/console.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"

#include "morvik/platform/async_failure.h"
#include "morvik/platform/document_database.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QPromise>

#include <exception>

namespace morvik {

namespace {
// Names a set-once holder after its owner, so fieldName("cache") gives
// "HybridOfflineBootstrap.cache".
QString fieldName(const char* field) {
    return QStringLiteral("HybridOfflineBootstrap.") + QString::fromLatin1(field);
}
} // namespace

// Only stores the options and names the empty holders; no option is called before
// ensureInitialized.
HybridOfflineBootstrap::HybridOfflineBootstrap(HybridOfflineStackOptions options)
    : options_(std::move(options)), capabilities_(fieldName("capabilities")), localDb_(fieldName("localDb")),
      connectivity_(fieldName("connectivity")), syncQueue_(fieldName("syncQueue")), cache_(fieldName("cache")),
      deviceIdentity_(fieldName("deviceIdentity")), checkpoints_(fieldName("checkpoints")),
      observability_(fieldName("observability")), conflictResolver_(fieldName("conflictResolver")),
      backgroundScheduler_(fieldName("backgroundScheduler")), syncManager_(fieldName("syncManager")),
      repositories_(fieldName("repositories")) {}

// Defined here because the unique_ptr members need the complete types that the header merely
// declares. Members go in reverse order of declaration: context_ first, which drops the pending
// continuations, then the synchroniser ahead of the parts it was given.
HybridOfflineBootstrap::~HybridOfflineBootstrap() = default;

// Chains the three stretches on one promise. The checks before the first wait answer at once, with
// a finished or an already failed future; later results arrive through the promise.
QFuture<void> HybridOfflineBootstrap::ensureInitialized() {
    if (ready_) return QtFuture::makeReadyFuture();
    if (auto begun = buildUntilLocalStore(); !begun)
        return QtFuture::makeExceptionalFuture(AsyncFailure(begun.failure().message));

    // Shared because QPromise can't be copied and the nested continuations need it after this
    // function has returned. If the last copy goes without finish(), QPromise cancels the future.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // The exception must be set before finish(), since a finished promise takes no more results.
    // The promise is captured by value, as this lambda outlives the call.
    const auto fail = [done](const FailureOr<void>& outcome) {
        done->setException(std::make_exception_ptr(AsyncFailure(outcome.failure().message)));
        done->finish();
    };
    // The store reads its files on a worker, so that the event loop goes on turning while a large one loads.
    whenFinished<void>(localDb().initializeInBackground(), &context_, [this, done, fail](const QFuture<void>&) {
        // Must wait for the store's load, because the parts built here are handed the store.
        if (auto built = buildUntilSynchroniser(); !built) return fail(built);
        whenFinished<void>(syncManager().start(), &context_, [this, done, fail](const QFuture<void>& started) {
            // Gathers both outcomes in one variable: finishBuild runs only if the start succeeded,
            // and a failure of either leaves by the same line below.
            auto outcome = futureOutcome(started);
            if (outcome) outcome = finishBuild();
            if (!outcome) return fail(outcome);
            done->finish();
        });
    });
    return done->future();
}

// The holder gets the address of the store, not ownership, which is why the store has to outlive
// the stack.
FailureOr<void> HybridOfflineBootstrap::buildUntilLocalStore() {
    const std::vector<std::pair<QString, std::function<FailureOr<void>()>>> steps{
        {QStringLiteral("capabilities"), [&] { return capabilities_.set(PlatformCapabilities::detect()); }},
        {QStringLiteral("localDb"), [&] { return localDb_.set(&options_.localDb()); }},
    };
    // The steps capture by reference and run within this loop, while those locals still exist. The
    // first failure ends it and the remaining steps don't begin.
    for (const auto& [name, body] : steps)
        if (auto done = runStep(name, body); !done) return done;
    return {};
}

// A step may use only parts set by the steps listed before it, so a new part belongs above the
// first step that reads it.
FailureOr<void> HybridOfflineBootstrap::buildUntilSynchroniser() {
    // The clock has no default beyond null and is dereferenced unchecked, so the options must
    // supply one.
    const Clock& clock = *options_.clock;
    const std::vector<std::pair<QString, std::function<FailureOr<void>()>>> steps{
        {QStringLiteral("connectivity"),
         [&]() -> FailureOr<void> {
             if (auto set =
                     connectivity_.set(std::make_unique<HybridConnectivityService>(options_.connectivitySource()));
                 !set)
                 return set;
             connectivity().start();
             // Without a cloud the answer is an already finished false and no worker is used. The
             // worker captures the backend and not the stack, so a call still held up when the
             // stack goes doesn't touch it.
             connectivity().setCloudProbe([this]() -> QFuture<bool> {
                 const auto cloud = options_.cloud ? options_.cloud() : nullptr;
                 if (!cloud) return QtFuture::makeReadyFuture(false);
                 // On a worker: a server that drops packets holds the call for the connection's timeout.
                 return QtConcurrent::run([backend = cloud->backend()] { return backend->serverTime().hasValue(); });
             });
             return {};
         }},
        {QStringLiteral("syncQueue"),
         [&]() -> FailureOr<void> {
             // The limits passed are 8 retries and a retention of 86400 s, which is one day.
             if (auto set = syncQueue_.set(std::make_unique<SyncQueueStore>(
                     localDb(), clock, newUuidV4, syncQueueMaxRetries, finishedItemRetention));
                 !set)
                 return set;
             // Evaluated when the queue asks, not during the build, so the author is whoever is
             // signed in at that moment. No cloud or an unauthenticated caller gives no author; a
             // missing e-mail source still gives one, with an empty address.
             syncQueue().setAuthorSource([this]() -> std::optional<SyncQueueAuthor> {
                 const auto cloud = options_.cloud ? options_.cloud() : nullptr;
                 if (!cloud) return std::nullopt;
                 const CallerIdentity caller = cloud->caller();
                 if (!caller.isAuthenticated()) return std::nullopt;
                 const QString email = options_.signedInEmail ? options_.signedInEmail(caller.uid) : QString();
                 return SyncQueueAuthor{caller.uid, caller.role, email};
             });
             return {};
         }},
        {QStringLiteral("cache"),
         [&]() -> FailureOr<void> {
             // The preferences are passed as the opener itself, not as an opened store, so a
             // failure to open them doesn't fail this step here.
             if (auto set =
                     cache_.set(std::make_unique<AppCache>(std::make_unique<MemoryCache>(clock), options_.preferences));
                 !set)
                 return set;
             cache().initialize();
             return {};
         }},
        {QStringLiteral("deviceIdentity"),
         [&] { return deviceIdentity_.set(std::make_unique<DeviceIdentity>(localDb(), preferencesOrNull(), clock)); }},
        {QStringLiteral("checkpoints"),
         [&] { return checkpoints_.set(std::make_unique<SyncCheckpointStore>(localDb(), clock)); }},
        {QStringLiteral("observability"),
         [&] { return observability_.set(std::make_unique<SyncObservability>(localDb(), clock)); }},
        {QStringLiteral("conflictResolver"),
         [&] {
             // Filled completely while still local, then moved, so the resolver receives the
             // finished table.
             ConflictStrategyRegistry registry;
             registry.applyEnterpriseDefaults(options_.conflictStrategies);
             return conflictResolver_.set(std::make_unique<ConflictResolver>(std::move(registry)));
         }},
        {QStringLiteral("backgroundScheduler"),
         [&] { return backgroundScheduler_.set(std::make_unique<BackgroundSyncScheduler>()); }},
        {QStringLiteral("syncManager"),
         [&] {
             // Comes last because it takes all the parts of this stretch and the local store. The
             // accessors are read when the step runs, not when the list is made; reading them
             // earlier would find empty holders. Designated initialisers must keep the order of
             // the struct's fields.
             return syncManager_.set(
                 std::make_unique<SyncManager>(SyncManagerDependencies{.checkpoints = checkpoints(),
                                                                       .conflictResolver = conflictResolver(),
                                                                       .connectivity = connectivity(),
                                                                       .deviceIdentity = deviceIdentity(),
                                                                       .localDb = localDb(),
                                                                       .observability = observability(),
                                                                       .syncQueue = syncQueue(),
                                                                       .scheduler = backgroundScheduler(),
                                                                       .cloud = options_.cloud,
                                                                       .preferences = options_.preferences,
                                                                       .clock = clock,
                                                                       .entityUploads = options_.entityUploads,
                                                                       .collections = options_.syncCollections}));
         }},
    };
    for (const auto& [name, body] : steps)
        if (auto done = runStep(name, body); !done) return done;
    return {};
}

// Runs after a successful start of the synchroniser. An early return from any of its steps leaves
// ready_ false.
FailureOr<void> HybridOfflineBootstrap::finishBuild() {
    if (auto set = runStep(QStringLiteral("repositories"),
                           [this] { return repositories_.set(std::make_unique<HybridRepositoryRegistry>()); });
        !set)
        return set;
    if (auto attached = runStep(QStringLiteral("lifecycleObserver"),
                                [this]() -> FailureOr<void> {
                                    attachLifecycle();
                                    return {};
                                });
        !attached)
        return attached;
    // A failure here comes after the lifecycle observer was given the stack; its isReady callback
    // then goes on answering false.
    if (auto enterprise = startEnterprise(); !enterprise) return enterprise;
    // Told before the flag changes, so a listener that asks isReady() during the "ready" call
    // still gets false.
    if (options_.stepStarted) options_.stepStarted(QStringLiteral("ready"));
    ready_ = true;
    Console::writeLine(QStringLiteral("Phase 6.4 HybridOffline ready (nativeDb=") + boolText(capabilities().nativeDb) +
                       QStringLiteral(", online=") + boolText(connectivity().online()) + QStringLiteral(", device=") +
                       syncManager().deviceId() + u')');
    return {};
}

// The cache is handed over before the maintenance starts, so that the job finds it attached. The
// first two hooks return nothing and can fail only by throwing, which runStep turns into a
// failure; the third reports its own outcome.
FailureOr<void> HybridOfflineBootstrap::startEnterprise() {
    if (options_.attachCacheManager) {
        if (auto attached = runStep(QStringLiteral("cacheManager"),
                                    [this]() -> FailureOr<void> {
                                        options_.attachCacheManager(cache());
                                        return {};
                                    });
            !attached)
            return attached;
    }
    if (options_.startMaintenance) {
        if (auto started = runStep(QStringLiteral("maintenance"),
                                   [this]() -> FailureOr<void> {
                                       options_.startMaintenance();
                                       return {};
                                   });
            !started)
            return started;
    }
    if (options_.startEnterprisePlatform) {
        if (auto started = runStep(QStringLiteral("enterprisePlatform"), options_.startEnterprisePlatform); !started)
            return started;
    }
    EnterpriseLogger::startup(QStringLiteral("hybrid offline ready"),
                              Json{{"nativeDb", capabilities().nativeDb},
                                   {"online", connectivity().online()},
                                   {"device", toStd(syncManager().deviceId())}});
    return {};
}

// The name is told before the body runs, so after a failed step the last name heard is that of the
// step that failed. An exception derived from std::exception becomes a failure with its text,
// which lets the callers handle thrown and returned errors alike.
FailureOr<void> HybridOfflineBootstrap::runStep(const QString& name, const std::function<FailureOr<void>()>& body) {
    if (options_.stepStarted) options_.stepStarted(name);
    try {
        return body();
    } catch (const std::exception& error) {
        return GenericFailure(QString::fromUtf8(error.what()));
    }
}

// Gives the observer callbacks into this stack, which must live as long as they may be called.
// They read the stack at the time of the call: isReady answers false now and true once finishBuild
// is through. The observer is required, unlike the source.
void HybridOfflineBootstrap::attachLifecycle() {
    HybridLifecycleObserver& observer = *options_.lifecycleObserver;
    observer.setStack(HybridLifecycleStack{
        .isReady = [this] { return ready_; },
        .cache = [this] { return &cache(); },
        .syncAll =
            [this](const std::optional<QString>& schoolId, bool force) {
                // The continuation takes no argument, so it is skipped when the sync ends in an
                // exception, which then passes on in the returned future. A plain end becomes a
                // success.
                return syncManager().syncAll(schoolId, force).then([] { return FailureOr<void>{}; });
            },
        .setCurrentSchool = [this](const QString& schoolId) { syncManager().setCurrentSchoolId(schoolId); },
    });
    // Attached after setStack, so that the first event already finds the callbacks in place.
    if (options_.lifecycleSource) observer.attach(*options_.lifecycleSource);
}

// Gives null both when there is no opener and when opening fails, so the device identity is still
// built, with a null store, instead of the build failing.
PreferencesStore* HybridOfflineBootstrap::preferencesOrNull() const {
    const auto opened = options_.preferences ? options_.preferences() : FailureOr<PreferencesStore*>(nullptr);
    return opened ? *opened : nullptr;
}

} // namespace morvik
