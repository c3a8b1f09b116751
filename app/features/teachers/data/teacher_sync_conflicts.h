#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"

namespace morvik {

// The teachers' rows of the synchroniser's conflict table: a teacher record merges field by field.
ConflictStrategyTable teacherSyncConflicts();

} // namespace morvik
