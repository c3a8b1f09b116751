/*
 * Builds the library branch: a dashboard with the book, lending, workflow and report pages. The
 * form for a book is its own row, "books/new", beside "books" rather than below it, so its parent
 * is the dashboard.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/library/presentation/library_routes.h"

namespace morvik {

Route libraryArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/library",
            .name = "library-dashboard",
            .page = libraryDashboardPage(container),
            .children = {
                {.pattern = "books", .page = libraryBooksPage(container)},
                {.pattern = "books/new", .page = libraryBookFormPage(container)},
                {.pattern = "issue-return", .page = libraryIssueReturnPage(container)},
                {.pattern = "workflow", .page = libraryWorkflowPage(container)},
                {.pattern = "reports", .page = libraryReportsPage(container)},
            }};
}

} // namespace morvik
