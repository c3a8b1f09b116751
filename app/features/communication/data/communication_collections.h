#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school's notices and their lifecycles, the outbound queue and the delivery log.
CollectionSpecs communicationCollections();

} // namespace morvik
