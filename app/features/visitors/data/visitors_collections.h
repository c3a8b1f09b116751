#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The gate registers of the visitor desk.
CollectionSpecs visitorsCollections();

} // namespace morvik
