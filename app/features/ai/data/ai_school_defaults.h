#pragma once

#include "app/core/tenancy/school_defaults_contribution.h"

namespace morvik {

// A new school's AI settings: the default record (the mock provider, its limits and the keys' placeholders).
SchoolDefaultsContribution aiSchoolDefaults();

} // namespace morvik
