#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school's stores, kept under the school's document, and its fixed-asset register.
CollectionSpecs inventoryCollections();

} // namespace morvik
