#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school's stored report summaries.
CollectionSpecs reportsCollections();

} // namespace morvik
