/*
 * Builds a one-row table pairing the names `student` and `students` with a single
 * `FieldMergeStrategy`.
 */
#include "app/features/students/data/student_sync_conflicts.h"

#include "app/core/offline/sync/conflict_strategies.h"

namespace morvik {

ConflictStrategyTable studentSyncConflicts() {
    return {{{QStringLiteral("student"), QStringLiteral("students")}, std::make_shared<FieldMergeStrategy>()}};
}

} // namespace morvik
