/*
 * Builds a one-row table that keys a new FieldMergeStrategy by the pair "teacher" and "teachers".
 */
#include "app/features/teachers/data/teacher_sync_conflicts.h"

#include "app/core/offline/sync/conflict_strategies.h"

namespace morvik {

ConflictStrategyTable teacherSyncConflicts() {
    return {{{QStringLiteral("teacher"), QStringLiteral("teachers")}, std::make_shared<FieldMergeStrategy>()}};
}

} // namespace morvik
