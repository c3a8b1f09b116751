#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The school's events.
CollectionSpecs eventsCalendarCollections();

} // namespace morvik
