/*
 * Builds the documents branch: a dashboard with the list, upload and preview pages. The preview
 * pattern has two segments, so "/dashboard/documents/preview/7" carries "7" as its id.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/documents/presentation/documents_routes.h"

namespace morvik {

Route documentsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/documents",
            .name = "documents",
            .page = documentsDashboardPage(container),
            .children = {
                {.pattern = "list", .page = documentListPage(container)},
                {.pattern = "upload", .page = documentUploadPage(container)},
                {.pattern = "preview/:id", .page = documentPreviewPage(container)},
            }};
}

} // namespace morvik
