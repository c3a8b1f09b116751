/*
 * Gives the router a page builder for each staff page by naming the screen class in a shared
 * template: screenPage where the screen needs the container alone, recordPage and recordFormPage
 * where it also takes an id.
 */
#include "app/features/staff/presentation/staff_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/staff/presentation/screens/staff_screens.h"

namespace morvik {

Route::PageBuilder staffDashboardPage(ProviderContainer& container) {
    return screenPage<StaffDashboardScreen>(container);
}

Route::PageBuilder staffListPage(ProviderContainer& container) {
    return screenPage<StaffListScreen>(container);
}

Route::PageBuilder archivedStaffsPage(ProviderContainer& container) {
    return screenPage<ArchivedStaffsScreen>(container);
}

Route::PageBuilder staffDetailsPage(ProviderContainer& container) {
    return recordPage<StaffDetailsScreen>(container);
}

Route::PageBuilder staffCreatePage(ProviderContainer& container) {
    return recordFormPage<StaffFormScreen>(container);
}

// Built just as staffCreatePage is; the path's id makes the difference.
Route::PageBuilder staffEditPage(ProviderContainer& container) {
    return recordFormPage<StaffFormScreen>(container);
}

} // namespace morvik
