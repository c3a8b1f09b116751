#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The transport routes, hostel rooms and visitor log of the facilities lists.
CollectionSpecs facilityCollections();

} // namespace morvik
