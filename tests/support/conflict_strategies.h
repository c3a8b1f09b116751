#pragma once

#include "app/core/offline/sync/conflict_strategy_registry.h"

#include "support/sync_collections.h"

namespace morvik::testing {

// The strategies the program's synchroniser resolves conflicts with: the features' rows of the
// program's collection specs and the core-owned entities' rows.
inline ConflictStrategyRegistry enterpriseConflictStrategies() {
    ConflictStrategyRegistry registry;
    registry.applyEnterpriseDefaults(programConflictStrategies());
    return registry;
}

} // namespace morvik::testing
