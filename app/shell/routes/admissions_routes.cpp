#include "app/shell/routes/dashboard_areas.h"

#include "app/features/admissions/presentation/admission_routes.h"
#include "app/shell/routes/route_arguments.h"

namespace morvik {

Route admissionsArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/admissions",
        .name = "admissions-dashboard",
        .page = admissionDashboardPage(container),
        .children = {
            {.pattern = "list", .page = admissionListPage(container)},
            {.pattern = "new", .page = admissionFormPage(container)},
            // The page shows the admission it is handed; the id in the path is not read.
            {.pattern = "details/:id",
             .page = admissionDetailsPage(
                 container, [](const RouteState& state) { return requiredExtra<Admission>(state, "an Admission"); })},
        }};
}

} // namespace morvik
