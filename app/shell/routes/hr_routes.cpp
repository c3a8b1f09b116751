#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route hrArea(ProviderContainer&) {
    return {.pattern = "/dashboard/hr",
            .name = "hr",
            .page = placeholderScreen("HrDashboardScreen"),
            .children = {
                {.pattern = "employees", .page = placeholderScreen("HrEmployeesScreen")},
                {.pattern = "masters", .page = placeholderScreen("HrMastersScreen")},
                {.pattern = "leave", .page = placeholderScreen("HrLeaveScreen")},
                {.pattern = "payroll", .page = placeholderScreen("HrPayrollScreen")},
                {.pattern = "crm", .page = placeholderScreen("HrCrmScreen")},
                {.pattern = "performance", .page = placeholderScreen("HrPerformanceScreen")},
                {.pattern = "documents", .page = placeholderScreen("HrDocumentsScreen")},
                {.pattern = "reports", .page = placeholderScreen("HrReportsScreen")},
            }};
}

} // namespace morvik
