#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString timetablePeriods = QStringLiteral("timetable_periods");
inline const QString academicEvents = QStringLiteral("academic_events");
} // namespace collections

// The timetables' periods and the academic calendar's events.
CollectionSpecs timetableCalendarCollections();

} // namespace morvik
