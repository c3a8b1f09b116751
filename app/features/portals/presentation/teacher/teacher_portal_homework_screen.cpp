#include "app/features/portals/presentation/teacher/teacher_portal_homework_screen.h"

#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalHomeworkContent() {
    return teacherPortalMenu(
        {"Create Homework", "My Homework", "Student Submissions", "Pending Submissions", "Checked Homework"},
        QStringLiteral("/dashboard/academics/homework"));
}

TeacherPortalHomeworkScreen::TeacherPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalHomeworkContent(), {}, parent) {}

} // namespace morvik
