/*
 * Supplies an empty list by default, never a null pointer, so readers can dereference it.
 */
#include "app/core/registers/collection_specs_provider.h"

namespace morvik {

const Provider<std::shared_ptr<const CollectionSpecs>>
    collectionSpecsProvider([](Ref&) { return std::make_shared<const CollectionSpecs>(); }, "collectionSpecsProvider");

} // namespace morvik
