#include "app/shell/routes/dashboard_areas.h"

#include "app/features/transport/presentation/transport_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// Transport and visitors stand before the facilities hub, whose pattern also covers their paths.
Route transportArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/facilities/transport",
            .name = "transport-dashboard",
            .page = transportDashboardPage(container),
            .children = {
                {.pattern = "vehicles", .page = transportVehiclesPage(container)},
                {.pattern = "drivers", .page = transportDriversPage(container)},
                {.pattern = "routes", .page = transportRoutesPage(container)},
                {.pattern = "assignments", .page = transportAssignmentsPage(container)},
                {.pattern = "workflow", .page = transportWorkflowPage(container)},
                {.pattern = "reports", .page = transportReportsPage(container)},
            }};
}

Route visitorsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/facilities/visitors",
            .name = "visitors-dashboard",
            .page = placeholderScreen("VisitorsDashboardScreen"),
            .children = {
                {.pattern = "register", .page = placeholderScreen("VisitorRegisterScreen")},
                {.pattern = "gate-pass", .page = placeholderScreen("GatePassScreen")},
                {.pattern = "staff-exit", .page = placeholderScreen("StaffExitScreen")},
                {.pattern = "reports", .page = placeholderScreen("VisitorReportsScreen")},
            }};
}

Route facilitiesArea(ProviderContainer&) {
    return {.pattern = "/dashboard/facilities",
            .name = "facilities",
            .page = placeholderScreen("FacilitiesDashboardScreen"),
            .children = {
                {.pattern = "hostel", .page = placeholderScreen("HostelListScreen")},
            }};
}

} // namespace morvik
