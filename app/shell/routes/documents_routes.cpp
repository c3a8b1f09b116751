#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route documentsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/documents",
            .name = "documents",
            .page = placeholderScreen("DocumentsDashboardScreen"),
            .children = {
                {.pattern = "list",
                 .page = placeholderScreen(
                     "DocumentListScreen",
                     {queryArgument("category"), queryFlagArgument("favoritesOnly", "favorites", "true")})},
                {.pattern = "upload",
                 .page = placeholderScreen("DocumentUploadScreen", {queryArgument("category"), queryArgument("kind"),
                                                                    queryArgument("ownerId")})},
                {.pattern = "preview/:id", .page = placeholderScreen("DocumentPreviewScreen", {pathArgument("id")})},
            }};
}

} // namespace morvik
