#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The dashboards' summaries (each school's figures and events, the platform's figures and events) and the
// transport maintenance that the executive analytics samples.
CollectionSpecs dashboardCollections();

} // namespace morvik
