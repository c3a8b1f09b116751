#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The admissions and the schools' admission numbers.
CollectionSpecs admissionCollections();

} // namespace morvik
