/*
 * Builds three branches from three features that share the path prefix "/dashboard/facilities":
 * transport, visitors and the hub itself. Each is returned as a top-level area with its full path,
 * not as a child of the hub. The order in which they are tried is set by the route table that
 * collects them, not by the order of the functions here.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/facilities/presentation/facility_routes.h"
#include "app/features/transport/presentation/transport_routes.h"
#include "app/features/visitors/presentation/visitors_routes.h"

namespace morvik {

// Transport and visitors stand before the facilities hub, whose pattern also covers their paths.
Route transportArea(ProviderContainer& container) {
    // The full path is spelled out because this route is no child of the hub; "vehicles" thus lies
    // at "/dashboard/facilities/transport/vehicles".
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

// Tried after the hub, a path such as "/dashboard/facilities/visitors/gate-pass" would meet the
// hub's pattern first.
Route visitorsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/facilities/visitors",
            .name = "visitors-dashboard",
            .page = visitorsDashboardPage(container),
            .children = {
                {.pattern = "register", .page = visitorRegisterPage(container)},
                {.pattern = "gate-pass", .page = gatePassPage(container)},
                {.pattern = "staff-exit", .page = staffExitPage(container)},
                {.pattern = "reports", .page = visitorReportsPage(container)},
            }};
}

// The facilities lists of transport routes and visitors have no row: their paths are the transport and
// visitor desks'.
Route facilitiesArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/facilities",
            .name = "facilities",
            .page = facilitiesDashboardPage(container),
            .children = {
                {.pattern = "hostel", .page = hostelListPage(container)},
            }};
}

} // namespace morvik
