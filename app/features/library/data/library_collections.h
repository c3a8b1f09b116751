#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school's catalogue (the "library" report's rows), loans, renewals and reservations.
CollectionSpecs libraryCollections();

} // namespace morvik
