#pragma once

#include "app/core/offline/sync/conflict_strategy_registry.h"
#include "app/shell/sync_hooks.h"

namespace morvik::testing {

// The strategies the program's synchroniser resolves conflicts with: the features' rows as the shell
// assembles them and the core-owned entities' rows.
inline ConflictStrategyRegistry enterpriseConflictStrategies() {
    ConflictStrategyRegistry registry;
    registry.applyEnterpriseDefaults(featureSyncConflicts());
    return registry;
}

} // namespace morvik::testing
