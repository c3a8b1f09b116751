#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/offline/domain/offline_sync_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// A repository over the process-wide offline stack for the school in effect; discarded when nothing
// watches it.
extern const Provider<std::shared_ptr<OfflineSyncRepository>> offlineSyncRepositoryProvider;
extern const FutureProvider<std::vector<SyncQueueItem>> pendingSyncItemsProvider;
extern const FutureProvider<OfflineSyncOverview> offlineSyncOverviewProvider;

} // namespace morvik
