#pragma once

#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_service.h"
#include "app/core/state/provider_container.h"

namespace morvik {

// True once master data is loaded (also after a failed load, which leaves it empty). Screens that show
// master data watch it to rebuild when the data arrives.
inline const auto masterDataReadyProvider = FutureProvider<bool>(
    [](Ref&) -> QFuture<FailureOr<bool>> {
        return MasterDataService::instance().ensureLoaded().then(
            QtFuture::Launch::Sync, [] { return FailureOr<bool>(MasterDataCache::instance().loaded()); });
    },
    "masterDataReadyProvider");

} // namespace morvik
