/*
 * Wires the program's offline stack together from other providers and hands it out as one shared
 * pointer. hybridOfflineBootstrapProvider gathers the stack's dependencies into one heap object,
 * builds the stack over them, then builds the maintenance job over the stack. Several stack
 * options are callbacks that look into that object when called, which lets the stack start a job
 * created after it. The pointer given out owns the whole bundle, so the parts live as long as
 * someone holds the stack.
 */
#include "app/core/offline/offline_stack_providers.h"

#include "app/core/cache/app_cache.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/offline/connectivity/app_lifecycle_source.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/maintenance/background_job_service.h"
#include "app/core/offline/maintenance/cache_manager.h"
#include "app/core/offline/maintenance/data_integrity_service.h"
#include "app/core/offline/maintenance/offline_stack_maintenance_hooks.h"
#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/enterprise/enterprise_platform.h"
#include "app/core/state/provider_container.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/clock.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

namespace morvik {

namespace {

// The stack and everything it reaches, held together so that what the stack uses outlives it: members go in
// reverse order, the maintenance job first.
struct ProgramOfflineStack {
    std::shared_ptr<LocalDatabase> localDb;
    std::shared_ptr<AppLifecycleSource> lifecycleSource;
    std::shared_ptr<HybridLifecycleObserver> lifecycleObserver;
    std::shared_ptr<EnterprisePlatform> enterprise;
    std::shared_ptr<MasterDataService> masterData;
    // These three are held by value and passed on to the maintenance job; the bundle stays at one
    // heap address, so references to them remain valid while it lives.
    CacheManager cacheManager;
    DataIntegrityService integrity;
    OfflineAttachmentQueue attachments;
    std::unique_ptr<HybridOfflineBootstrap> stack;
    // Its hooks refer to the stack and to master data, so it has to be declared after both; moved
    // up, it would outlive the stack it asks.
    std::unique_ptr<BackgroundJobService> maintenance;
};

} // namespace

const Provider<std::shared_ptr<LocalDatabase>>
    localDatabaseProvider([](Ref&) { return std::make_shared<LocalDatabase>(std::make_unique<FileLocalDatabase>()); },
                          "localDatabaseProvider");

const Provider<std::shared_ptr<AppLifecycleSource>> appLifecycleSourceProvider(
    [](Ref&) {
        auto source = std::make_shared<AppLifecycleSource>();
        // The cast gives null when there is no application object or only a QCoreApplication
        // without a GUI.
        source->attach(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
        return source;
    },
    "appLifecycleSourceProvider");

const Provider<std::shared_ptr<HybridLifecycleObserver>>
    hybridLifecycleObserverProvider([](Ref&) { return std::make_shared<HybridLifecycleObserver>(); },
                                    "hybridLifecycleObserverProvider");

const Provider<std::shared_ptr<HybridOfflineBootstrap>> hybridOfflineBootstrapProvider(
    [](Ref& ref) {
        auto parts = std::make_shared<ProgramOfflineStack>();
        // The callbacks below capture this plain reference, not the shared pointer: the bundle
        // owns the stack that receives them, so a captured shared pointer could form a cycle that
        // is never released.
        ProgramOfflineStack& p = *parts;
        p.localDb = ref.watch(localDatabaseProvider);
        p.lifecycleSource = ref.watch(appLifecycleSourceProvider);
        p.lifecycleObserver = ref.watch(hybridLifecycleObserverProvider);
        p.enterprise = ref.watch(enterprisePlatformProvider);
        p.masterData = ref.watch(masterDataServiceProvider);
        PluginRegistry* plugins = ref.watch(pluginRegistryProvider);
        const std::shared_ptr<const CollectionSpecs> collections = ref.watch(collectionSpecsProvider);
        // The maintenance job does not exist yet here; startMaintenance reaches it through the
        // bundle and must not be called before the job is assigned below.
        p.stack = std::make_unique<HybridOfflineBootstrap>(HybridOfflineStackOptions{
            .localDb = [&p]() -> LocalDatabase& { return *p.localDb; },
            .connectivitySource = makeSystemConnectivitySource,
            .clock = &Clock::system(),
            // Asked on every use: the cloud may come up after the stack.
            .cloud = [plugins] { return defaultDocumentDatabase(plugins); },
            .preferences = AppCache::applicationPreferences,
            .lifecycleObserver = p.lifecycleObserver.get(),
            .lifecycleSource = p.lifecycleSource.get(),
            .attachCacheManager = [&p](AppCache& cache) { p.cacheManager.attachAppCache(cache); },
            .startMaintenance = [&p] { p.maintenance->start(); },
            .startEnterprisePlatform =
                [&p] { return p.enterprise->bootstrap.ensureInitialized(runningPlatformLabel()); },
            .stepStarted = {},
            .entityUploads = syncEntityUploadsOf(*collections),
            .conflictStrategies = conflictStrategiesOf(*collections),
            .syncCollections = SyncCollectionTable(*collections),
            .signedInEmail =
                [plugins](const QString& uid) {
                    const Authentication* auth = defaultAuthentication(plugins);
                    // Gives an address only for the user signed in now: asked for "u1" while "u2"
                    // or nobody is signed in, it gives an empty text.
                    if (!auth || !auth->currentUser() || auth->currentUser()->uid != uid) return QString();
                    return auth->currentUser()->email;
                }});
        p.maintenance =
            std::make_unique<BackgroundJobService>(offlineStackMaintenanceHooks(*p.stack, *p.masterData),
                                                   p.enterprise->config, p.cacheManager, p.integrity, p.attachments);
        // An aliasing pointer: it points at the stack but shares ownership of the bundle, so the
        // last holder to let go destroys all the members.
        return std::shared_ptr<HybridOfflineBootstrap>(parts, p.stack.get());
    },
    "hybridOfflineBootstrapProvider");

} // namespace morvik
