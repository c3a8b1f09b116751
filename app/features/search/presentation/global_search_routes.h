#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The global search page, the page of the search area.
Route::PageBuilder globalSearchPage(ProviderContainer& container);

} // namespace morvik
