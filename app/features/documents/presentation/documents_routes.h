#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the documents area: the dashboard, the list (query "category", and "favorites", on only
// for the text "true"), the upload form (queries "category", "kind" and "ownerId" as given) and the
// preview of the path's ":id".
Route::PageBuilder documentsDashboardPage(ProviderContainer& container);
Route::PageBuilder documentListPage(ProviderContainer& container);
Route::PageBuilder documentUploadPage(ProviderContainer& container);
Route::PageBuilder documentPreviewPage(ProviderContainer& container);

} // namespace morvik
