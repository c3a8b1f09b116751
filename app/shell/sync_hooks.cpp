#include "app/shell/sync_hooks.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider.h"
#include "app/features/fees/data/fee_sync_uploads.h"

#include <memory>

namespace morvik {

SyncEntityUploads featureSyncUploads() {
    SyncEntityUploads uploads;
    // The fee items upload through their own transactions.
    for (const auto featureUploads : {&feeSyncUploads})
        uploads.merge(featureUploads());
    return uploads;
}

std::vector<ProviderOverride> syncHookOverrides() {
    return {
        syncEntityUploadsProvider.overrideWithValue(std::make_shared<const SyncEntityUploads>(featureSyncUploads()))};
}

} // namespace morvik
