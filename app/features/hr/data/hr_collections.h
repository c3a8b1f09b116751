#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The HR collections, one per area of the HR access table; the employees' uploaded document files,
// "hr/{school}/<employee>/<file>", go with hr_documents.
CollectionSpecs hrCollections();

} // namespace morvik
