#include "app/shell/routes/dashboard_areas.h"

#include "app/features/facilities/presentation/facility_routes.h"
#include "app/features/visitors/presentation/visitors_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

// Transport and visitors stand before the facilities hub, whose pattern also covers their paths.
Route transportArea(ProviderContainer&) {
    return {.pattern = "/dashboard/facilities/transport",
            .name = "transport-dashboard",
            .page = placeholderScreen("TransportDashboardScreen"),
            .children = {
                {.pattern = "vehicles", .page = placeholderScreen("TransportVehiclesScreen")},
                {.pattern = "drivers", .page = placeholderScreen("TransportDriversScreen")},
                {.pattern = "routes", .page = placeholderScreen("TransportRoutesScreen")},
                {.pattern = "assignments", .page = placeholderScreen("TransportAssignmentScreen")},
                {.pattern = "workflow", .page = placeholderScreen("TransportWorkflowScreen")},
                {.pattern = "reports", .page = placeholderScreen("TransportReportsScreen")},
            }};
}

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
