#include "app/features/search/presentation/global_search_routes.h"

#include "app/features/search/presentation/global_search_screen.h"

namespace morvik {

Route globalSearchRoute(ProviderContainer& container) {
    return {.pattern = "/dashboard/search",
            .name = "global-search",
            .page = [&container](const RouteState&) -> QWidget* { return new GlobalSearchScreen(container); }};
}

} // namespace morvik
