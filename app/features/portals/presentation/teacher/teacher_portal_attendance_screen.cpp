/*
 * Supplies a fixed menu of four attendance entries, all given the one student attendance path, and
 * passes it to PortalFixedPage, which does the rest.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_attendance_screen.h"

#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

// Needs neither session nor repository, so the content can be examined without building the
// screen.
PortalFixedPageContent teacherPortalAttendanceContent() {
    return teacherPortalMenu({"Take Student Attendance", "Today's Attendance", "My Attendance", "Attendance Reports"},
                             QStringLiteral("/dashboard/attendance/students"));
}

TeacherPortalAttendanceScreen::TeacherPortalAttendanceScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalAttendanceContent(), {}, parent) {}

} // namespace morvik
