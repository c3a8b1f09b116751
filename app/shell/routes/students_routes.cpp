/*
 * Builds the route tree for managing student records: the hub, the lists, the lifecycle page, the
 * creation form, and one student's details with the edit form below.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/students/presentation/student_routes.h"

namespace morvik {

// "list", "archived" and "lifecycle" need their place above ":id" for the same reason as "new".
// The edit form is a child of the details, so /dashboard/students/7/edit gets its id from the
// parent's segment.
Route studentsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/students",
            .name = "students",
            .page = studentHubPage(container),
            .children = {
                {.pattern = "list", .name = "students-list", .page = studentListPage(container)},
                {.pattern = "archived", .name = "students-archived", .page = archivedStudentsPage(container)},
                {.pattern = "lifecycle", .name = "students-lifecycle", .page = studentLifecycleHubPage(container)},
                // Before ":id": "new" opens the form, never the details of a student called new.
                {.pattern = "new", .name = "student-create", .page = studentCreatePage(container)},
                {.pattern = ":id",
                 .name = "student-details",
                 .page = studentDetailsPage(container),
                 .children = {{.pattern = "edit", .name = "student-edit", .page = studentEditPage(container)}}},
            }};
}

} // namespace morvik
