#pragma once

#include "app/core/tenancy/school_defaults_contribution.h"

namespace morvik {

// A new school's communication settings: the default record of every channel's gateway.
SchoolDefaultsContribution communicationSchoolDefaults();

} // namespace morvik
