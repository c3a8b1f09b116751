#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The AI settings (a school's document named by its id), the usage events, the prompt library, the
// Zerevo ZAZ conversations (their users' own) and the assistant chat's conversations (their school's).
CollectionSpecs aiCollections();

} // namespace morvik
