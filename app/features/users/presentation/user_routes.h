#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of user management, for the rows of the users area.
Route::PageBuilder userManagementPage(ProviderContainer& container);
// The user form for the path's ":id", or a new user without one.
Route::PageBuilder userFormPage(ProviderContainer& container);

} // namespace morvik
