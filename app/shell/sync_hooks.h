#pragma once

#include "app/core/offline/sync/sync_entity_uploads.h"

#include <vector>

namespace morvik {

struct ProviderOverride;

// The synchroniser's uploads that the features hand in, assembled in this order: fees. An entity type
// keeps the upload of the first feature that gives one.
SyncEntityUploads featureSyncUploads();

// Installs the features' uploads as `syncEntityUploadsProvider`, read once when the offline stack is
// built; part of `shellProviderOverrides`.
std::vector<ProviderOverride> syncHookOverrides();

} // namespace morvik
