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
// the registered plugins; its synchroniser's uploads, conflict rows, upload and download targets are
// those of the collection specs (`collectionSpecsProvider`).
extern const Provider<std::shared_ptr<HybridOfflineBootstrap>> hybridOfflineBootstrapProvider;

// An offline-first repository as its register's interface, holding the stack it works on so that the
// stack goes after it.
template <class Interface, class Repository>
std::shared_ptr<Interface> stackBoundRepository(std::shared_ptr<HybridOfflineBootstrap> stack,
                                                std::shared_ptr<Repository> repository) {
    struct Held {
        std::shared_ptr<HybridOfflineBootstrap> stack;
        std::shared_ptr<Repository> repository;
    };
    Interface* const target = repository.get();
    auto held = std::make_shared<Held>(Held{std::move(stack), std::move(repository)});
    return std::shared_ptr<Interface>(held, target);
}

} // namespace morvik
