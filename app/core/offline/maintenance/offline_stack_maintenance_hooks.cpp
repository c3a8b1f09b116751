/*
 * Builds the callbacks through which the maintenance job reaches the offline stack and master
 * data. Neither is asked for anything while the hooks are built; each call goes to the live
 * objects by reference.
 */
#include "app/core/offline/maintenance/offline_stack_maintenance_hooks.h"

#include "app/core/master_data/master_data_service.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"

namespace morvik {

BackgroundJobHooks offlineStackMaintenanceHooks(const HybridOfflineBootstrap& offlineStack,
                                                MasterDataService& masterData) {
    // The job asks for the stack's parts only once `isStackReady` said they are there.
    const auto stack = [&offlineStack]() -> const HybridOfflineBootstrap& { return offlineStack; };
    // Each hook holds its own copy of the accessor, because the local one is gone when this
    // function returns.
    return {
        .isStackReady = [stack] { return stack().isReady(); },
        .isOnline = [stack] { return stack().connectivity().online(); },
        .isSyncIdle =
            [stack] {
                // A paused synchroniser counts as not idle even when nothing is running.
                const SyncManager& sync = stack().syncManager();
                return !sync.isPaused() && !sync.currentStatus().isRunning;
            },
        .syncAll = [stack] { return stack().syncManager().syncAll(std::nullopt, false); },
        .ensureMasterDataLoaded = [&masterData] { return masterData.ensureLoaded(); },
    };
}

} // namespace morvik
