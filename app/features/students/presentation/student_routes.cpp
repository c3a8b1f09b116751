/*
 * Binds the student screens to page builders: a function here names a screen type and the helper
 * that makes its page, and passes the container on. Pages that stand for no single student use
 * screenPage, the details use recordPage, and the form uses recordFormPage.
 */
#include "app/features/students/presentation/student_routes.h"

#include "app/features/students/presentation/screens/archived_students_screen.h"
#include "app/features/students/presentation/screens/student_dashboard_screen.h"
#include "app/features/students/presentation/screens/student_details_screen.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"
#include "app/features/students/presentation/screens/student_list_screen.h"
#include "app/core/router/route_pages.h"

namespace morvik {

Route::PageBuilder studentHubPage(ProviderContainer& container) {
    return screenPage<StudentDashboardScreen>(container);
}

Route::PageBuilder studentListPage(ProviderContainer& container) {
    return screenPage<StudentListScreen>(container);
}

Route::PageBuilder archivedStudentsPage(ProviderContainer& container) {
    return screenPage<ArchivedStudentsScreen>(container);
}

Route::PageBuilder studentLifecycleHubPage(ProviderContainer& container) {
    return screenPage<StudentLifecycleHubScreen>(container);
}

Route::PageBuilder studentDetailsPage(ProviderContainer& container) {
    return recordPage<StudentDetailsScreen>(container);
}

// The same helper and screen as for editing, so the difference lies in the route: the path for a
// new student carries no "id".
Route::PageBuilder studentCreatePage(ProviderContainer& container) {
    return recordFormPage<StudentFormScreen>(container);
}

Route::PageBuilder studentEditPage(ProviderContainer& container) {
    return recordFormPage<StudentFormScreen>(container);
}

} // namespace morvik
