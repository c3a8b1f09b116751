#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The office registers of the helpdesk.
CollectionSpecs helpdeskCollections();

} // namespace morvik
