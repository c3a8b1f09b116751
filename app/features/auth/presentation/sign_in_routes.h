#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of signing in, outside the dashboard frame. The splash and sign-in pages trace each build
// on the console.
Route::PageBuilder splashPage();
Route::PageBuilder loginPage(ProviderContainer& container);
Route::PageBuilder unauthorizedPage(ProviderContainer& container);

} // namespace morvik
