/*
 * Supplies the offline screens with a repository bound to the current school and with two reads
 * over it, the queued changes and the overview. Both reads reach the repository through its
 * provider, so they share one instance while something watches it.
 */
#include "app/features/offline/presentation/offline_sync_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/features/offline/data/offline_sync_repository_impl.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<OfflineSyncRepository>> offlineSyncRepositoryProvider =
    Provider<std::shared_ptr<OfflineSyncRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<OfflineSyncRepository> {
            // Both values are watched, so a new bootstrap or a change of school builds a fresh
            // repository, and the two futures below then run again against it.
            return std::make_shared<OfflineSyncRepositoryImpl>(*ref.watch(hybridOfflineBootstrapProvider),
                                                               ref.watch(effectiveSchoolIdProvider));
        },
        "offlineSyncRepositoryProvider");

const FutureProvider<std::vector<SyncQueueItem>> pendingSyncItemsProvider =
    FutureProvider<std::vector<SyncQueueItem>>::autoDispose(
        [](Ref& ref) { return ref.watch(offlineSyncRepositoryProvider)->getPendingItems(); },
        "pendingSyncItemsProvider");

const FutureProvider<OfflineSyncOverview> offlineSyncOverviewProvider =
    FutureProvider<OfflineSyncOverview>::autoDispose(
        [](Ref& ref) { return ref.watch(offlineSyncRepositoryProvider)->overview(); }, "offlineSyncOverviewProvider");

} // namespace morvik
