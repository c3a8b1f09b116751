#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The marks, examinations, their timetables, report cards and the marks locks.
CollectionSpecs examinationCollections();

} // namespace morvik
