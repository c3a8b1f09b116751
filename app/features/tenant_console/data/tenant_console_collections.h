#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school settings a new tenant is provisioned with.
CollectionSpecs schoolSettingsCollections();
// The tenant administration records: tenants, branches, branding, domains, usage, role templates,
// onboarding and the bootstrap record.
CollectionSpecs saasCollections();

} // namespace morvik
