#include "app/features/parents/presentation/parent_routes.h"

#include "app/features/parents/presentation/screens/archived_parents_screen.h"
#include "app/features/parents/presentation/screens/parent_dashboard_screen.h"
#include "app/features/parents/presentation/screens/parent_details_screen.h"
#include "app/features/parents/presentation/screens/parent_form_screen.h"
#include "app/features/parents/presentation/screens/parent_list_screen.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder parentPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

QString parentIdOf(const RouteState& state) {
    return state.pathParameters.value(QStringLiteral("id"));
}

} // namespace

Route::PageBuilder parentHubPage(ProviderContainer& container) {
    return parentPage<ParentDashboardScreen>(container);
}

Route::PageBuilder parentListPage(ProviderContainer& container) {
    return parentPage<ParentListScreen>(container);
}

Route::PageBuilder archivedParentsPage(ProviderContainer& container) {
    return parentPage<ArchivedParentsScreen>(container);
}

Route::PageBuilder parentCreatePage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new ParentFormScreen(container, std::nullopt); };
}

Route::PageBuilder parentDetailsPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new ParentDetailsScreen(container, parentIdOf(state));
    };
}

Route::PageBuilder parentEditPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        return new ParentFormScreen(container, parentIdOf(state));
    };
}

} // namespace morvik
