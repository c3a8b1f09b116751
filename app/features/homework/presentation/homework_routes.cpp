/*
 * Supplies the page builders through which the router creates the homework screens. Most hand the
 * work to a shared template for their screen type, while the teacher page picks its screen from
 * the route state each time the builder runs. That builder holds the container by reference, so
 * the container must outlive it.
 */
#include "app/features/homework/presentation/homework_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/homework/presentation/screens/homework_dashboard_screen.h"
#include "app/features/homework/presentation/screens/homework_form_screen.h"
#include "app/features/homework/presentation/screens/homework_list_screen.h"
#include "app/features/homework/presentation/screens/homework_reports_screen.h"
#include "app/features/homework/presentation/screens/parent_homework_screen.h"
#include "app/features/homework/presentation/screens/student_homework_screen.h"
#include "app/features/homework/presentation/screens/teacher_homework_screen.h"

namespace morvik {

Route::PageBuilder homeworkDashboardPage(ProviderContainer& container) {
    return screenPage<HomeworkDashboardScreen>(container);
}

Route::PageBuilder homeworkListPage(ProviderContainer& container) {
    return screenPage<HomeworkListScreen>(container);
}

Route::PageBuilder homeworkFormPage(ProviderContainer& container) {
    return recordFormPage<HomeworkFormScreen>(container);
}

Route::PageBuilder teacherHomeworkPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        // The pointer form of any_cast gives null instead of throwing when extra is empty or holds
        // another type, so a plain visit falls through to the teacher page and only a pushed
        // Homework opens its submissions.
        if (const auto* homework = std::any_cast<Homework>(&state.extra))
            return new TeacherSubmissionsScreen(container, *homework);
        return new TeacherHomeworkScreen(container);
    };
}

Route::PageBuilder studentHomeworkPage(ProviderContainer& container) {
    return screenPage<StudentHomeworkScreen>(container);
}

Route::PageBuilder parentHomeworkPage(ProviderContainer& container) {
    return screenPage<ParentHomeworkScreen>(container);
}

Route::PageBuilder homeworkReportsPage(ProviderContainer& container) {
    return screenPage<HomeworkReportsScreen>(container);
}

} // namespace morvik
