/*
 * Pairs the "attendance" key with the strategy that lets the newest timestamp win a conflict.
 */
#include "app/features/attendance/data/attendance_sync_conflicts.h"

#include "app/core/offline/sync/conflict_strategies.h"

namespace morvik {

ConflictStrategyTable attendanceSyncConflicts() {
    return {{{QStringLiteral("attendance")}, std::make_shared<NewestTimestampStrategy>()}};
}

} // namespace morvik
