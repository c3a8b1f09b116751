/*
 * Lists the attendance records of whoever is signed in. The base class follows the user; for a
 * signed-in one the screen builds a query from the uid, follows its provider and passes each state
 * to the list, which makes rows with studentAttendanceRow.
 */
#include "app/features/portals/presentation/student/student_portal_attendance_screen.h"

#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

namespace morvik {

namespace {

// Sets no date, where the staff page's query asks for a single day.
AttendanceQueryParams studentPortalAttendanceQuery(const AppUser& user) {
    return {.targetType = attendanceStudentTarget, .targetId = user.uid};
}

} // namespace

// The refresh callback invalidates the provider without naming a query, so it needs no user.
StudentPortalAttendanceScreen::StudentPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(
          container, {.emptyText = QStringLiteral("No attendance records found."), .rowHeight = 64, .cards = false},
          [&container] { container.invalidate(attendanceListProvider); }, parent) {
    followSignedInUser(studentPortalSignedOutText(), [this](const AppUser& user) {
        follow(attendanceListProvider(studentPortalAttendanceQuery(user)),
               [this](const AsyncValue<std::vector<AttendanceRecord>>& records) {
                   list()->showRecords(records, studentAttendanceRow);
               });
    });
}

} // namespace morvik
