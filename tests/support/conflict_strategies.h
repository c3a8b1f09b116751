#pragma once

#include "app/core/offline/sync/conflict_strategy_registry.h"

namespace morvik::testing {

// The strategies the program's synchroniser resolves conflicts with.
inline ConflictStrategyRegistry enterpriseConflictStrategies() {
    ConflictStrategyRegistry registry;
    registry.applyEnterpriseDefaults();
    return registry;
}

} // namespace morvik::testing
