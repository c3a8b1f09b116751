#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The staff register.
CollectionSpecs staffCollections();

} // namespace morvik
