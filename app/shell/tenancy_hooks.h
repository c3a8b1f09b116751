#pragma once

#include "app/core/tenancy/school_defaults_contribution.h"

#include <vector>

namespace morvik {

struct ProviderOverride;

// The settings records the features give a new school, in the order provisioning writes them:
// communication, AI.
std::vector<SchoolDefaultsContribution> featureSchoolDefaults();

// Binds core's tenancy providers to the tenant console and hands it the features' school defaults
// (`tenancyProviderOverrides`); part of `shellProviderOverrides`.
std::vector<ProviderOverride> tenancyHookOverrides();

} // namespace morvik
