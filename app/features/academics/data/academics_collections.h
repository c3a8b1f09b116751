#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The academic calendar's terms and exam periods.
CollectionSpecs academicsCollections();

} // namespace morvik
