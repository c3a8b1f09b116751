#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The attendance records.
CollectionSpecs attendanceCollections();

} // namespace morvik
