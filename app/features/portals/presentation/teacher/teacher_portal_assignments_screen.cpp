/*
 * Supplies a page of two fixed sample rows and passes it to PortalFixedPage, which the screen
 * extends without adding behaviour. The content function takes no container, so the rows and their
 * counts are the same for every account.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_assignments_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalAssignmentsContent() {
    namespace c = portalColors;
    // Both rows share this lead; only the end text tells their state, orange while the review is
    // pending and green once reviewed.
    const PortalFixedLead done = PortalFixedLead::icon(QStringLiteral("assignment_turned_in"), c::green);
    return teacherPortalSample({{teacherPortalRow(done, "Algebra Assignment 1", "Submitted by 25/30 students",
                                                  PortalFixedEnd::text(QStringLiteral("Pending Review"), c::orange))},
                                {teacherPortalRow(done, "Trigonometry Basics", "Submitted by 28/30 students",
                                                  PortalFixedEnd::text(QStringLiteral("Reviewed"), c::green))}},
                               QStringLiteral("add"), QStringLiteral("/dashboard/academics/homework"));
}

TeacherPortalAssignmentsScreen::TeacherPortalAssignmentsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalAssignmentsContent(), {}, parent) {}

} // namespace morvik
