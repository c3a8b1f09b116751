/*
 * Lists three fixed periods for the teacher portal's timetable page and passes them as plain data
 * to PortalFixedPage.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_timetable_screen.h"

#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalTimetableContent() {
    const PortalFixedLead clock = PortalFixedLead::icon(QStringLiteral("access_time"));
    // The times are row titles, not parsed values, so their order is simply the order written
    // here. No end or floating button is given.
    return teacherPortalSample({{teacherPortalRow(clock, "09:00 AM - 09:45 AM", "Mathematics - Class 10A")},
                                {teacherPortalRow(clock, "10:00 AM - 10:45 AM", "Physics - Class 9B")},
                                {teacherPortalRow(clock, "11:00 AM - 11:45 AM", "Free Period / Grading")}});
}

TeacherPortalTimetableScreen::TeacherPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalTimetableContent(), {}, parent) {}

} // namespace morvik
