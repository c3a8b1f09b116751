#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The teachers' register.
CollectionSpecs teacherCollections();

} // namespace morvik
