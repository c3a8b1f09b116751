#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/fees/data/fee_collection_service.h"

#include <memory>

namespace morvik {

// The collection service over the default document database and the fee repository in effect; null
// without a document database. The signed-in user and their school are read at each call.
extern const Provider<std::shared_ptr<FeeCollectionService>> feeCollectionServiceProvider;

} // namespace morvik
