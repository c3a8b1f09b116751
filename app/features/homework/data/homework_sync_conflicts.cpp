/*
 * Gives one table row, keyed by "homework" and "homeworks", whose conflicts the newest timestamp
 * settles.
 */
#include "app/features/homework/data/homework_sync_conflicts.h"

#include "app/core/offline/sync/conflict_strategies.h"

namespace morvik {

ConflictStrategyTable homeworkSyncConflicts() {
    return {{{QStringLiteral("homework"), QStringLiteral("homeworks")}, std::make_shared<NewestTimestampStrategy>()}};
}

} // namespace morvik
