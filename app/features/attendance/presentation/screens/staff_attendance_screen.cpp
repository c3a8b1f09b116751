/*
 * Gives the shared marking screen its staff side: the target type and texts go in through the base
 * constructor, and fetch() turns the staff repository's answer into the people to list. No class
 * or section is asked for, so only the search text narrows the list.
 */
#include "app/features/attendance/presentation/screens/staff_attendance_screen.h"

#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/staff/presentation/staff_providers.h"

namespace morvik {

StaffAttendanceScreen::StaffAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : AttendanceMarkingScreen(container,
                              {.targetType = attendanceStaffTarget,
                               .searchHint = QStringLiteral("Search Staff"),
                               .emptyText = QStringLiteral("No staff found.")},
                              parent) {
    // Called here and not in the base constructor, where the virtual fetch() would not yet reach
    // this class.
    start();
}

FailureOr<std::vector<AttendancePerson>> StaffAttendanceScreen::fetch() {
    const std::shared_ptr<StaffRepository> repository = container().read(staffRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    StaffQueryParams params;
    params.searchQuery = searchText();
    params.archived = false;
    params.offset = 0;
    // Offset 0 with this limit asks for the whole staff in one read, so no paging follows.
    params.limit = everyPerson;
    params.sortAscending = true;
    auto staff = repository->getStaffs(params);
    // A failed read is passed on as it is, which keeps it distinct from an empty staff list.
    if (!staff) return staff.failure();
    std::vector<AttendancePerson> people;
    people.reserve(staff->size());
    for (const Staff& member : *staff)
        people.push_back(
            {.id = member.id, .firstName = member.firstName, .fullName = member.fullName(), .secondLine = member.role});
    return people;
}

} // namespace morvik
