#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school's routes, vehicles, drivers, assignments, assignment history and trip logs.
CollectionSpecs transportCollections();

} // namespace morvik
