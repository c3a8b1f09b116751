#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The payment service's transactions and gateway settings.
CollectionSpecs paymentCollections();

} // namespace morvik
