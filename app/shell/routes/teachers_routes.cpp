/*
 * Builds the route tree for managing teacher records: the dashboard, the lists, the creation form,
 * and one teacher's details with the edit form below.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/teachers/presentation/teacher_routes.h"

namespace morvik {

// Any further fixed child belongs above ":id", which would also fit its word. "edit" is relative
// to the details route, giving /dashboard/teachers/7/edit.
Route teachersArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/teachers",
            .name = "teachers",
            .page = teacherDashboardPage(container),
            .children = {
                {.pattern = "list", .name = "teachers-list", .page = teacherListPage(container)},
                {.pattern = "archived", .name = "teachers-archived", .page = archivedTeachersPage(container)},
                {.pattern = "new", .name = "teacher-create", .page = teacherCreatePage(container)},
                {.pattern = ":id",
                 .name = "teacher-details",
                 .page = teacherDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "teacher-edit", .page = teacherEditPage(container)}}},
            }};
}

} // namespace morvik
