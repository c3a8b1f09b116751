/*
 * Builds the single, childless route of the global search page from the application's container.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/search/presentation/global_search_routes.h"

namespace morvik {

Route searchArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/search", .name = "global-search", .page = globalSearchPage(container)};
}

} // namespace morvik
