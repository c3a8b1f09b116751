/*
 * Connects the boot and the root view to the offline stack by reading its objects from the
 * container on each call; nothing is kept here. initializeOfflineStack sets the bootstrap going,
 * and the functions that need the local database or the queue ask isReady first, so they may be
 * called before it has finished.
 */
#include "app/shell/offline_stack_hooks.h"

#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/console.h"

namespace morvik {

QFuture<void> initializeOfflineStack(ProviderContainer& container) {
    return container.read(hybridOfflineBootstrapProvider)->ensureInitialized();
}

void attachLifecycleObserver(ProviderContainer& container) {
    container.read(hybridLifecycleObserverProvider)->attach(*container.read(appLifecycleSourceProvider));
}

std::optional<QString> localStoreProblem(ProviderContainer& container) {
    HybridOfflineBootstrap& stack = *container.read(hybridOfflineBootstrapProvider);
    return stack.isReady() ? stack.localDb().persistenceProblem() : std::nullopt;
}

void bindSchoolToSync(ProviderContainer& container, const QString& schoolId) {
    HybridOfflineBootstrap& stack = *container.read(hybridOfflineBootstrapProvider);
    if (stack.isReady()) {
        // A failed release is only logged; the school is still set and the sync still asked for.
        if (const auto released = stack.syncQueue().resumeAfterSignIn(); !released)
            Console::writeLine(QStringLiteral("SyncQueue resume after sign-in failed: ") + released.failure().message);
    }
    HybridLifecycleObserver& observer = *container.read(hybridLifecycleObserverProvider);
    // Set before syncNow, so the observer already holds the new school when the sync is asked for.
    observer.setSchoolId(schoolId);
    observer.syncNow(schoolId);
}

} // namespace morvik
