/*
 * Pairs the parent register's pages with their screen types through the screen, form and record
 * page templates. A function here returns a page builder, not a widget, so the route table can be
 * put together from the container alone.
 */
#include "app/features/parents/presentation/parent_routes.h"

#include "app/features/parents/presentation/screens/archived_parents_screen.h"
#include "app/features/parents/presentation/screens/parent_dashboard_screen.h"
#include "app/features/parents/presentation/screens/parent_details_screen.h"
#include "app/features/parents/presentation/screens/parent_form_screen.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

Route::PageBuilder parentHubPage(ProviderContainer& container) {
    return screenPage<ParentDashboardScreen>(container);
}

Route::PageBuilder parentListPage(ProviderContainer& container) {
    return screenPage<ParentListScreen>(container);
}

Route::PageBuilder archivedParentsPage(ProviderContainer& container) {
    return screenPage<ArchivedParentsScreen>(container);
}

// Creating and editing share ParentFormScreen: its constructor takes an optional id, and whether
// there is one decides between a new parent and an existing one.
Route::PageBuilder parentCreatePage(ProviderContainer& container) {
    return recordFormPage<ParentFormScreen>(container);
}

Route::PageBuilder parentDetailsPage(ProviderContainer& container) {
    return recordPage<ParentDetailsScreen>(container);
}

Route::PageBuilder parentEditPage(ProviderContainer& container) {
    return recordFormPage<ParentFormScreen>(container);
}

} // namespace morvik
