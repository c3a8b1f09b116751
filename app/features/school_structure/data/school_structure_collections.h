#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The schools' own records, which sign-in looks up by the school code.
CollectionSpecs schoolCollections();
// The school's structure: its academic years, classes, sections and subjects.
CollectionSpecs schoolStructureCollections();

} // namespace morvik
