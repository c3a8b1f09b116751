#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"

namespace morvik {

// The fee rows of the synchroniser's conflict table: the newest ledger wins; the cloud's fee structures
// and payments win.
ConflictStrategyTable feeSyncConflicts();

} // namespace morvik
