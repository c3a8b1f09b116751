#pragma once

#include "app/core/state/provider.h"

#include <memory>

namespace morvik {

class MasterDataService;

// The program's master data over the assets compiled into it; nothing is loaded until `ensureLoaded`.
extern const Provider<std::shared_ptr<MasterDataService>> masterDataServiceProvider;

// True once master data is loaded (also after a failed load, which leaves it empty). Screens that show
// master data watch it to rebuild when the data arrives.
extern const FutureProvider<bool> masterDataReadyProvider;

} // namespace morvik
