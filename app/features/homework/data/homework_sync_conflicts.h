#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"

namespace morvik {

// The homework rows of the synchroniser's conflict table: the newest homework wins.
ConflictStrategyTable homeworkSyncConflicts();

} // namespace morvik
