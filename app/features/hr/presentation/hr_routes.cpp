/*
 * Gives the router one page builder per HR screen, each made by screenPage from the screen's class
 * and the container. The functions hold no state and decide nothing about access or paths; callers
 * see only the header, so the screen classes stay out of the route table's includes.
 */
#include "app/features/hr/presentation/hr_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/hr/presentation/hr_crm_screen.h"
#include "app/features/hr/presentation/hr_dashboard_screen.h"
#include "app/features/hr/presentation/hr_documents_screen.h"
#include "app/features/hr/presentation/hr_employees_screen.h"
#include "app/features/hr/presentation/hr_leave_screen.h"
#include "app/features/hr/presentation/hr_masters_screen.h"
#include "app/features/hr/presentation/hr_performance_screen.h"
#include "app/features/hr/presentation/hr_reports_screen.h"
#include "app/features/hr/presentation/hr_payroll_screen.h"

namespace morvik {

// The screen's full header must be included above, since screenPage is instantiated with the class
// here. A new HR page needs that include, a function like this one and its declaration in the
// header.
Route::PageBuilder hrDashboardPage(ProviderContainer& container) {
    return screenPage<HrDashboardScreen>(container);
}

Route::PageBuilder hrEmployeesPage(ProviderContainer& container) {
    return screenPage<HrEmployeesScreen>(container);
}

Route::PageBuilder hrMastersPage(ProviderContainer& container) {
    return screenPage<HrMastersScreen>(container);
}

Route::PageBuilder hrLeavePage(ProviderContainer& container) {
    return screenPage<HrLeaveScreen>(container);
}

Route::PageBuilder hrCrmPage(ProviderContainer& container) {
    return screenPage<HrCrmScreen>(container);
}

Route::PageBuilder hrPerformancePage(ProviderContainer& container) {
    return screenPage<HrPerformanceScreen>(container);
}

Route::PageBuilder hrDocumentsPage(ProviderContainer& container) {
    return screenPage<HrDocumentsScreen>(container);
}

Route::PageBuilder hrReportsPage(ProviderContainer& container) {
    return screenPage<HrReportsScreen>(container);
}

Route::PageBuilder hrPayrollPage(ProviderContainer& container) {
    return screenPage<HrPayrollScreen>(container);
}

} // namespace morvik
