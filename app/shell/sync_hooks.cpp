/*
 * Gathers what the features contribute to synchronisation, their uploads and their conflict rows,
 * and wraps both as provider overrides. Each gatherer walks a list of feature functions and joins
 * their results in list order, which decides the winner when two features share a key.
 */
#include "app/shell/sync_hooks.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider.h"
#include "app/features/attendance/data/attendance_sync_conflicts.h"
#include "app/features/examination/data/examination_sync_conflicts.h"
#include "app/features/fees/data/fee_sync_conflicts.h"
#include "app/features/fees/data/fee_sync_uploads.h"
#include "app/features/homework/data/homework_sync_conflicts.h"
#include "app/features/students/data/student_sync_conflicts.h"
#include "app/features/teachers/data/teacher_sync_conflicts.h"

#include <memory>

namespace morvik {

SyncEntityUploads featureSyncUploads() {
    SyncEntityUploads uploads;
    // The fee items upload through their own transactions.
    for (const auto featureUploads : {&feeSyncUploads})
        uploads.merge(featureUploads());
    return uploads;
}

ConflictStrategyTable featureSyncConflicts() {
    ConflictStrategyTable table;
    // The braced list holds function pointers of one type, so a feature added here needs the same
    // signature. Rows are appended without looking for repeated keys.
    for (const auto featureConflicts : {
             &studentSyncConflicts,
             &teacherSyncConflicts,
             &attendanceSyncConflicts,
             &homeworkSyncConflicts,
             &feeSyncConflicts,
             &examinationSyncConflicts,
         })
        for (ConflictStrategyRow& row : featureConflicts())
            table.push_back(std::move(row));
    return table;
}

// Both tables are built during this call and shared as pointers to const, so readers cannot alter
// them.
std::vector<ProviderOverride> syncHookOverrides() {
    return {
        syncEntityUploadsProvider.overrideWithValue(std::make_shared<const SyncEntityUploads>(featureSyncUploads())),
        syncConflictStrategiesProvider.overrideWithValue(
            std::make_shared<const ConflictStrategyTable>(featureSyncConflicts()))};
}

} // namespace morvik
