#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route libraryArea(ProviderContainer&) {
    return {.pattern = "/dashboard/library",
            .name = "library-dashboard",
            .page = placeholderScreen("LibraryDashboardScreen"),
            .children = {
                {.pattern = "books", .page = placeholderScreen("LibraryBooksScreen")},
                {.pattern = "books/new", .page = placeholderScreen("LibraryBookFormScreen")},
                {.pattern = "issue-return", .page = placeholderScreen("LibraryIssueReturnScreen")},
                {.pattern = "workflow", .page = placeholderScreen("LibraryWorkflowScreen")},
                {.pattern = "reports", .page = placeholderScreen("LibraryReportsScreen")},
            }};
}

} // namespace morvik
