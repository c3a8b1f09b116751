/*
 * Pairs the AI settings collection with the default settings record as JSON, for a new school.
 */
#include "app/features/ai/data/ai_school_defaults.h"

#include "app/features/ai/domain/ai_settings.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

SchoolDefaultsContribution aiSchoolDefaults() {
    return {collections::aiSettings, aiSettingsToJson(AiSettings::defaults())};
}

} // namespace morvik
