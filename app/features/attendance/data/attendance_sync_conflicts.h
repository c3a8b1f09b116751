#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"

namespace morvik {

// The attendance rows of the synchroniser's conflict table: the newest attendance record wins.
ConflictStrategyTable attendanceSyncConflicts();

} // namespace morvik
