#include "app/features/students/presentation/student_routes.h"

#include "app/features/students/presentation/screens/archived_students_screen.h"
#include "app/features/students/presentation/screens/student_dashboard_screen.h"
#include "app/features/students/presentation/screens/student_details_screen.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"
#include "app/features/students/presentation/screens/student_list_screen.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder page(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

} // namespace

Route::PageBuilder studentHubPage(ProviderContainer& container) {
    return page<StudentDashboardScreen>(container);
}

Route::PageBuilder studentListPage(ProviderContainer& container) {
    return page<StudentListScreen>(container);
}

Route::PageBuilder archivedStudentsPage(ProviderContainer& container) {
    return page<ArchivedStudentsScreen>(container);
}

Route::PageBuilder studentLifecycleHubPage(ProviderContainer& container) {
    return page<StudentLifecycleHubScreen>(container);
}

Route::PageBuilder studentDetailsPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new StudentDetailsScreen(container, state.pathParameters.value(QStringLiteral("id")));
    };
}

Route::PageBuilder studentCreatePage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new StudentFormScreen(container, std::nullopt); };
}

Route::PageBuilder studentEditPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new StudentFormScreen(container, state.pathParameters.value(QStringLiteral("id")));
    };
}

} // namespace morvik
