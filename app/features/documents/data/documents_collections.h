#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The metadata of the school's uploaded documents, with the form of the paths of the uploaded files,
// which follow their metadata's row.
CollectionSpecs documentsCollections();

} // namespace morvik
