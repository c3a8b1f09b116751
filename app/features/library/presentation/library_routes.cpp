/*
 * Ties each library screen type to a page builder, so that the route rows can name a page without
 * including the screen's header. The functions do nothing but pass the container on to
 * `screenPage`; no state is kept here.
 */
#include "app/features/library/presentation/library_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/library/presentation/library_book_form_screen.h"
#include "app/features/library/presentation/library_books_screen.h"
#include "app/features/library/presentation/library_dashboard_screen.h"
#include "app/features/library/presentation/library_issue_return_screen.h"
#include "app/features/library/presentation/library_reports_screen.h"
#include "app/features/library/presentation/library_workflow_screen.h"

namespace morvik {

Route::PageBuilder libraryDashboardPage(ProviderContainer& container) {
    return screenPage<LibraryDashboardScreen>(container);
}

Route::PageBuilder libraryBooksPage(ProviderContainer& container) {
    return screenPage<LibraryBooksScreen>(container);
}

Route::PageBuilder libraryBookFormPage(ProviderContainer& container) {
    return screenPage<LibraryBookFormScreen>(container);
}

Route::PageBuilder libraryIssueReturnPage(ProviderContainer& container) {
    return screenPage<LibraryIssueReturnScreen>(container);
}

// The workflow and reports screens keep the container by reference, so it has to outlive the pages
// made from these builders.
Route::PageBuilder libraryWorkflowPage(ProviderContainer& container) {
    return screenPage<LibraryWorkflowScreen>(container);
}

Route::PageBuilder libraryReportsPage(ProviderContainer& container) {
    return screenPage<LibraryReportsScreen>(container);
}

} // namespace morvik
