/*
 * Gives the router a builder that makes the search screen with the container it was given.
 */
#include "app/features/search/presentation/global_search_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/search/presentation/global_search_screen.h"

namespace morvik {

Route::PageBuilder globalSearchPage(ProviderContainer& container) {
    return screenPage<GlobalSearchScreen>(container);
}

} // namespace morvik
