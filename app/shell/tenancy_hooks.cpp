/*
 * Collects the school defaults of the communication and AI features and passes them to the tenant
 * console's provider overrides.
 */
#include "app/shell/tenancy_hooks.h"

#include "app/core/state/provider.h"
#include "app/features/ai/data/ai_school_defaults.h"
#include "app/features/communication/data/communication_school_defaults.h"
#include "app/features/tenant_console/presentation/tenancy_provider_overrides.h"

namespace morvik {

std::vector<SchoolDefaultsContribution> featureSchoolDefaults() {
    std::vector<SchoolDefaultsContribution> defaults;
    // Each function is called once and gives one contribution; its place in this list is its place
    // in the writing order.
    for (const auto featureDefaults : {&communicationSchoolDefaults, &aiSchoolDefaults})
        defaults.push_back(featureDefaults());
    return defaults;
}

std::vector<ProviderOverride> tenancyHookOverrides() {
    return tenancyProviderOverrides(featureSchoolDefaults());
}

} // namespace morvik
