#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/offline/domain/offline_sync_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// A repository over the process-wide offline stack; discarded when nothing watches it.
std::shared_ptr<OfflineSyncRepository> makeOfflineSyncRepository(Ref& ref);

inline const auto offlineSyncRepositoryProvider = Provider<std::shared_ptr<OfflineSyncRepository>>::autoDispose(
    makeOfflineSyncRepository, "offlineSyncRepositoryProvider");

inline const auto pendingSyncItemsProvider = FutureProvider<std::vector<SyncQueueItem>>::autoDispose(
    [](Ref& ref) { return ref.watch(offlineSyncRepositoryProvider)->getPendingItems(); }, "pendingSyncItemsProvider");

inline const auto offlineSyncOverviewProvider = FutureProvider<OfflineSyncOverview>::autoDispose(
    [](Ref& ref) { return ref.watch(offlineSyncRepositoryProvider)->overview(); }, "offlineSyncOverviewProvider");

} // namespace morvik
