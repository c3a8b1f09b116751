/*
 * Builds the HR branch: a dashboard and eight pages side by side below it, each given the
 * container. "documents" and "reports" are relative patterns, so "/dashboard/hr/documents" does
 * not clash with the documents area at "/dashboard/documents".
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/hr/presentation/hr_routes.h"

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
                {.pattern = "crm", .page = hrCrmPage(container)},
                {.pattern = "performance", .page = hrPerformancePage(container)},
                {.pattern = "documents", .page = hrDocumentsPage(container)},
                {.pattern = "reports", .page = hrReportsPage(container)},
            }};
}

} // namespace morvik
