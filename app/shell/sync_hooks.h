#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"
#include "app/core/offline/sync/sync_entity_uploads.h"

#include <vector>

namespace morvik {

struct ProviderOverride;

// The synchroniser's uploads that the features hand in, assembled in this order: fees. An entity type
// keeps the upload of the first feature that gives one.
SyncEntityUploads featureSyncUploads();

// The features' rows of the synchroniser's conflict table, assembled in this order: students, teachers,
// attendance, homework, fees, examination. A later row's key replaces an earlier one's.
ConflictStrategyTable featureSyncConflicts();

// Installs the features' uploads as `syncEntityUploadsProvider` and their conflict rows as
// `syncConflictStrategiesProvider`, read once when the offline stack is built; part of
// `shellProviderOverrides`.
std::vector<ProviderOverride> syncHookOverrides();

} // namespace morvik
