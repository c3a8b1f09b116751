/*
 * Gives the router one page builder per academics screen, so that route tables can name these
 * pages without including the screen classes.
 */
#include "app/features/academics/presentation/academic_routes.h"

#include "app/features/academics/presentation/academic_dashboard_screen.h"
#include "app/features/academics/presentation/academic_form_screens.h"
#include "app/features/academics/presentation/academic_list_screens.h"
#include "app/core/router/route_pages.h"

namespace morvik {

Route::PageBuilder academicDashboardPage(ProviderContainer& container) {
    return screenPage<AcademicDashboardScreen>(container);
}

Route::PageBuilder termListPage(ProviderContainer& container) {
    return screenPage<TermListScreen>(container);
}

Route::PageBuilder examListPage(ProviderContainer& container) {
    return screenPage<ExamListScreen>(container);
}

// The form screens take an optional record id besides the container, so they are built through
// recordFormPage, while the dashboard and the lists use screenPage.
Route::PageBuilder termFormPage(ProviderContainer& container) {
    return recordFormPage<TermFormScreen>(container);
}

Route::PageBuilder examFormPage(ProviderContainer& container) {
    return recordFormPage<ExamFormScreen>(container);
}

} // namespace morvik
