/*
 * Makes the two user pages for the router through shared helpers: the list screen is built from
 * the container alone, while the form goes through the helper for screens that also take a record
 * id.
 */
#include "app/features/users/presentation/user_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/users/presentation/user_form_screen.h"
#include "app/features/users/presentation/user_management_screen.h"

namespace morvik {

Route::PageBuilder userManagementPage(ProviderContainer& container) {
    return screenPage<UserManagementScreen>(container);
}

Route::PageBuilder userFormPage(ProviderContainer& container) {
    return recordFormPage<UserFormScreen>(container);
}

} // namespace morvik
