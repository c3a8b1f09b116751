/*
 * Pairs each teacher page with its screen class through the shared page templates: screenPage for
 * the screens built from the container alone, recordPage for the details and recordFormPage for
 * the form.
 */
#include "app/features/teachers/presentation/teacher_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/teachers/presentation/screens/teacher_screens.h"

namespace morvik {

Route::PageBuilder teacherDashboardPage(ProviderContainer& container) {
    return screenPage<TeacherDashboardScreen>(container);
}

Route::PageBuilder teacherListPage(ProviderContainer& container) {
    return screenPage<TeacherListScreen>(container);
}

Route::PageBuilder archivedTeachersPage(ProviderContainer& container) {
    return screenPage<ArchivedTeachersScreen>(container);
}

Route::PageBuilder teacherDetailsPage(ProviderContainer& container) {
    return recordPage<TeacherDetailsScreen>(container);
}

Route::PageBuilder teacherCreatePage(ProviderContainer& container) {
    return recordFormPage<TeacherFormScreen>(container);
}

// The same builder as for a new teacher; the form tells the two apart by its optional id.
Route::PageBuilder teacherEditPage(ProviderContainer& container) {
    return recordFormPage<TeacherFormScreen>(container);
}

} // namespace morvik
