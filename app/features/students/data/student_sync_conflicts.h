#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"

namespace morvik {

// The students' rows of the synchroniser's conflict table: a student record merges field by field.
ConflictStrategyTable studentSyncConflicts();

} // namespace morvik
