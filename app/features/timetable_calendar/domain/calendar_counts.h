#pragma once

#include "app/features/timetable_calendar/domain/timetable_records.h"

#include <QtCore/QDate>

namespace morvik {

// Whether the period is held on `day`: its `dayOfWeek` is the day's English name or that name's first
// three letters, in any case ("Monday", "mon", "MON").
bool periodFallsOn(const TimetablePeriod& period, const QDate& day);

// Whether a span ending at `end` is still running or to come on `today` (its local day is today or later).
bool endsOnOrAfter(const PreciseDateTime& end, const QDate& today);

// Whether the event is a holiday: its type contains "holiday" in any case.
bool isHoliday(const AcademicEvent& event);

} // namespace morvik
