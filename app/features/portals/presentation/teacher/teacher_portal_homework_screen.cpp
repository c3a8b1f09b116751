/*
 * Supplies a fixed menu of five homework entries for PortalFixedPage, with the first one leading
 * to a page of its own.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_homework_screen.h"

#include "app/features/homework/presentation/homework_paths.h"
#include "app/features/portals/presentation/teacher/teacher_portal_page_rows.h"

namespace morvik {

PortalFixedPageContent teacherPortalHomeworkContent() {
    PortalFixedPageContent content = teacherPortalMenu(
        {"Create Homework", "My Homework", "Student Submissions", "Pending Submissions", "Checked Homework"},
        HomeworkPaths::home);
    // This goes by position, so "Create Homework" has to stay first in the list above; the other
    // four keep HomeworkPaths::home.
    content.rows.front().target = HomeworkPaths::create;
    return content;
}

TeacherPortalHomeworkScreen::TeacherPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalFixedPage(container, teacherPortalHomeworkContent(), {}, parent) {}

} // namespace morvik
