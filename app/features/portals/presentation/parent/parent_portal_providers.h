#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/examination/domain/report_card.h"
#include "app/features/homework/domain/homework.h"
#include "app/features/students/domain/student.h"
#include "app/features/timetable_calendar/domain/timetable_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The child a parent last tapped on the children page, with the parent it was tapped by, so that
// another parent signing in on the same desk starts from their own first child.
struct ParentPortalChoice {
    QString parentUid{};
    QString studentId{};

    bool operator==(const ParentPortalChoice&) const = default;
};
extern const StateProvider<ParentPortalChoice> parentPortalChoiceProvider;

// Chooses `child` for the signed-in parent's results and timetable pages.
void chooseParentPortalChild(ProviderContainer& container, const Student& child);

// The pages of the parent portal read the signed-in parent's linked children (`parentChildrenProvider`)
// and, through the landed providers, each child's own records; each is loading while any of its reads
// is, and fails with the first read that fails.

// A linked child with the names of its class and section as the school's structure gives them ("-" for
// one the structure does not hold or could not be read).
struct ParentPortalChildPlace {
    Student child;
    QString className;
    QString sectionName;

    bool operator==(const ParentPortalChildPlace&) const = default;
};

// The linked children (`parentChildrenProvider`), each with its class and section names, each class and
// section read once.
extern const Provider<AsyncValue<std::vector<ParentPortalChildPlace>>> parentPortalChildPlacesProvider;

// The child whose results and timetable show: the one last tapped while still linked, else the first
// linked child; none without children.
extern const Provider<AsyncValue<std::optional<Student>>> parentPortalChildProvider;

// The attendance of every linked child, child after child, each read by its own id.
extern const Provider<AsyncValue<std::vector<AttendanceRecord>>> parentPortalAttendanceProvider;

// The homework of the linked children's classes and sections, each class section read once, in the
// children's order.
extern const Provider<AsyncValue<std::vector<Homework>>> parentPortalHomeworkProvider;

// The report cards of the chosen child; empty without children.
extern const Provider<AsyncValue<std::vector<ReportCard>>> parentPortalResultsProvider;

// The timetable of the chosen child's class and section; empty without children.
extern const Provider<AsyncValue<std::vector<TimetablePeriod>>> parentPortalTimetableProvider;

// Reads all of the above again.
void refreshParentPortal(ProviderContainer& container);

} // namespace morvik
