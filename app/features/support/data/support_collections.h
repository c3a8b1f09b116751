#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The support desk's tickets and questions.
CollectionSpecs supportCollections();

} // namespace morvik
