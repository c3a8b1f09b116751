#pragma once

#include "app/core/state/provider.h"
#include "app/core/tenancy/school_defaults_contribution.h"

#include <vector>

namespace morvik {

// Binds core's tenancy providers (app/core/tenancy/tenancy_providers.h) to the tenant console: the school
// provisioner to the console's lifecycle service, the branding names to the session's tenant branding and
// the platform figures to the console's repository; and hands the console `schoolDefaults`, which every
// school it provisions gets. The application shell installs these in its container, and so does a test
// container.
std::vector<ProviderOverride> tenancyProviderOverrides(std::vector<SchoolDefaultsContribution> schoolDefaults);

} // namespace morvik
