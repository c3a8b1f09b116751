#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The parents' register.
CollectionSpecs parentCollections();

} // namespace morvik
