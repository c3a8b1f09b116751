#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The timetables' periods and the academic calendar's events.
CollectionSpecs timetableCalendarCollections();

} // namespace morvik
