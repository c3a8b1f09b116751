#include "app/shell/routes/dashboard_areas.h"

#include "app/features/hr/presentation/hr_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route hrArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/hr",
            .name = "hr",
            .page = hrDashboardPage(container),
            .children = {
                {.pattern = "employees", .page = hrEmployeesPage(container)},
                {.pattern = "masters", .page = hrMastersPage(container)},
                {.pattern = "leave", .page = hrLeavePage(container)},
                {.pattern = "payroll", .page = hrPayrollPage(container)},
                {.pattern = "crm", .page = placeholderScreen("HrCrmScreen")},
                {.pattern = "performance", .page = placeholderScreen("HrPerformanceScreen")},
                {.pattern = "documents", .page = placeholderScreen("HrDocumentsScreen")},
                {.pattern = "reports", .page = placeholderScreen("HrReportsScreen")},
            }};
}

} // namespace morvik
