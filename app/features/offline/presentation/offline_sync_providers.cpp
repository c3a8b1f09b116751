#include "app/features/offline/presentation/offline_sync_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/features/offline/data/offline_sync_repository_impl.h"

namespace morvik {

std::shared_ptr<OfflineSyncRepository> makeOfflineSyncRepository(Ref&) {
    return std::make_shared<OfflineSyncRepositoryImpl>(HybridOfflineBootstrap::instance());
}

} // namespace morvik
