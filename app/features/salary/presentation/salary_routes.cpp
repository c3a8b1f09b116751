/*
 * Makes the page builders for the salary views; the builder runs once the route's state is known.
 */
#include "app/features/salary/presentation/salary_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/salary/presentation/salary_screens.h"

namespace morvik {

Route::PageBuilder salaryDashboardPage(ProviderContainer& container) {
    return screenPage<SalaryDashboardScreen>(container);
}

Route::PageBuilder salaryHistoryPage(ProviderContainer& container) {
    // The lambda holds the container by reference, so it must outlive the builder.
    return [&container](const RouteState& state) -> QWidget* {
        return new SalaryHistoryScreen(container, state.pathParameters.value(QStringLiteral("employeeId")));
    };
}

} // namespace morvik
