#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the library's screens, for the rows of the shell's library area.
Route::PageBuilder libraryDashboardPage(ProviderContainer& container);
Route::PageBuilder libraryBooksPage(ProviderContainer& container);
Route::PageBuilder libraryBookFormPage(ProviderContainer& container);
Route::PageBuilder libraryIssueReturnPage(ProviderContainer& container);
Route::PageBuilder libraryWorkflowPage(ProviderContainer& container);
Route::PageBuilder libraryReportsPage(ProviderContainer& container);

} // namespace morvik
