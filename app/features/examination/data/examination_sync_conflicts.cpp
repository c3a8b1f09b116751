/*
 * Pairs the entity names of student marks and of examinations with the strategy that settles a
 * clash between a local and a cloud copy.
 */
#include "app/features/examination/data/examination_sync_conflicts.h"

#include "app/core/offline/sync/conflict_strategies.h"

namespace morvik {

ConflictStrategyTable examinationSyncConflicts() {
    return {{{QStringLiteral("student_mark"), QStringLiteral("student_marks")},
             std::make_shared<NewestTimestampStrategy>()},
            {{QStringLiteral("examination"), QStringLiteral("examinations")}, std::make_shared<ServerWinsStrategy>()}};
}

} // namespace morvik
