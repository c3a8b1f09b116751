#pragma once

#include "app/core/registers/collection_spec.h"

#include <vector>

namespace morvik {

struct ProviderOverride;

// Every collection of the application, as its feature (or the foundation) declares it, in the order of
// the access rules table: the store takes the first row a collection matches and a server's
// row-security policies are written in it. A new feature adds its declaration function here, once.
CollectionSpecs collectionSpecs();

// Installs the specs as `collectionSpecsProvider`, read when the offline stack is built; part of
// `shellProviderOverrides`.
ProviderOverride collectionSpecsOverride();

// Makes the collections the desks download those whose deletions are logged (deletion_log.h): once, at
// start-up, before anything is deleted.
void installCollectionSpecs();

} // namespace morvik
