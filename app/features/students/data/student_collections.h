#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The students' register.
CollectionSpecs studentCollections();
// The student lifecycle's records: session state, teacher assignments, profile extensions, status
// history, transfers, promotion runs, transfer certificate numbers and the admission steps' history.
CollectionSpecs studentLifecycleCollections();

} // namespace morvik
