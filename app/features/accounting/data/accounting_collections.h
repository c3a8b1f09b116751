#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The ledger's accounts and journal entries and the single-entry income and expense book.
CollectionSpecs accountingCollections();

} // namespace morvik
