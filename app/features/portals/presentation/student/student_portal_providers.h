#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

#include <vector>

namespace morvik {

// The signed-in student's class timetable: first the student record whose id is the uid (its failure,
// "Student not found" for none, is this one's), then the periods of the record's class and section,
// following the record when it changes. Empty while nobody is signed in.
extern const Provider<AsyncValue<std::vector<TimetablePeriod>>> studentPortalTimetableProvider;

} // namespace morvik
