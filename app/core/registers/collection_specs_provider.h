#pragma once

#include "app/core/registers/collection_spec.h"
#include "app/core/state/provider.h"

#include <memory>

namespace morvik {

// Every collection's declaration, as the shell assembles them from the features in the access table's order
// (none unless the program installs the assembly before anything reads it).
extern const Provider<std::shared_ptr<const CollectionSpecs>> collectionSpecsProvider;

} // namespace morvik
