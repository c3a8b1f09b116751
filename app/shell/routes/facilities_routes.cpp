#include "app/shell/routes/dashboard_areas.h"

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
