#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"

namespace morvik {

// The examination rows of the synchroniser's conflict table: the newest mark wins; the cloud's
// examinations win.
ConflictStrategyTable examinationSyncConflicts();

} // namespace morvik
