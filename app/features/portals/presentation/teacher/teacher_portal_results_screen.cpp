/*
 * Gives the teacher portal's results page two fixed exam rows and an add button that leads to the
 * examination route.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_results_screen.h"

#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalResultsContent() {
    // The averages are literal text, and the arrows come without a row target: the only route is
    // the button's.
    return teacherPortalSample(
        {{teacherPortalRow({}, "Class 10A - Midterm Exams", "Average: 78%", PortalFixedEnd::arrow())},
         {teacherPortalRow({}, "Class 9B - Monthly Test", "Average: 82%", PortalFixedEnd::arrow())}},
        QStringLiteral("add"), QStringLiteral("/dashboard/academics/examination"));
}

TeacherPortalResultsScreen::TeacherPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalResultsContent(), {}, parent) {}

} // namespace morvik
