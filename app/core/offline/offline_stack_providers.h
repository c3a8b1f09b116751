#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace morvik {

class AppLifecycleSource;
class HybridLifecycleObserver;
class HybridOfflineBootstrap;
class LocalDatabase;

// The program's local store over its data folder; the offline stack initialises it.
extern const Provider<std::shared_ptr<LocalDatabase>> localDatabaseProvider;
// The running application's lifecycle, attached to it when there is one.
extern const Provider<std::shared_ptr<AppLifecycleSource>> appLifecycleSourceProvider;
extern const Provider<std::shared_ptr<HybridLifecycleObserver>> hybridLifecycleObserverProvider;
// The program's offline stack (not built until `ensureInitialized`) with the maintenance job it starts,
// over the local store, the lifecycle observer, the enterprise platform, master data and the cloud of
// the registered plugins.
extern const Provider<std::shared_ptr<HybridOfflineBootstrap>> hybridOfflineBootstrapProvider;

} // namespace morvik
