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

namespace {

// The teacher page, or the submissions of the homework it pushed over itself.
Route::PageBuilder teacherHomeworkPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        if (const auto* homework = std::any_cast<Homework>(&state.extra))
            return new TeacherSubmissionsScreen(container, *homework);
        return new TeacherHomeworkScreen(container);
    };
}

Route::PageBuilder studentHomeworkPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new StudentHomeworkScreen(container); };
}

} // namespace

Route homeworkRoute(ProviderContainer& container) {
    return {.pattern = "homework",
            .name = "homework-dashboard",
            .page = screenPage<HomeworkDashboardScreen>(container),
            .children = {
                // The status segment is matched but not handed to the list.
                {.pattern = "list/:status", .page = screenPage<HomeworkListScreen>(container)},
                {.pattern = "new", .page = recordFormPage<HomeworkFormScreen>(container)},
                {.pattern = "edit/:id", .page = recordFormPage<HomeworkFormScreen>(container)},
                {.pattern = "teacher", .page = teacherHomeworkPage(container)},
                {.pattern = "student", .page = studentHomeworkPage(container)},
                {.pattern = "parent", .page = screenPage<ParentHomeworkScreen>(container)},
                {.pattern = "reports", .page = screenPage<HomeworkReportsScreen>(container)},
            }};
}

} // namespace morvik
