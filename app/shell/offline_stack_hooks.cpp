#include "app/shell/offline_stack_hooks.h"

#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/utils/console.h"

namespace morvik {

QFuture<void> initializeOfflineStack() {
    return HybridOfflineBootstrap::instance().ensureInitialized();
}

void attachLifecycleObserver() {
    HybridLifecycleObserver::instance().attach();
}

void bindSchoolToSync(const QString& schoolId) {
    HybridOfflineBootstrap& stack = HybridOfflineBootstrap::instance();
    if (stack.isReady()) {
        if (const auto released = stack.syncQueue().resumeAfterSignIn(); !released)
            Console::writeLine(QStringLiteral("SyncQueue resume after sign-in failed: ") + released.failure().message);
    }
    HybridLifecycleObserver& observer = HybridLifecycleObserver::instance();
    observer.setSchoolId(schoolId);
    observer.syncNow(schoolId);
}

} // namespace morvik
