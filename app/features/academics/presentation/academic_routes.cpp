#include "app/features/academics/presentation/academic_routes.h"

#include "app/features/academics/presentation/academic_dashboard_screen.h"
#include "app/features/academics/presentation/academic_form_screens.h"
#include "app/features/academics/presentation/academic_list_screens.h"

namespace morvik {

namespace {

template <class Screen> Route::PageBuilder academicPage(ProviderContainer& container) {
    return [&container](const RouteState&) -> QWidget* { return new Screen(container); };
}

template <class Form> Route::PageBuilder academicFormPage(ProviderContainer& container) {
    return [&container](const RouteState& state) -> QWidget* {
        const auto id = state.pathParameters.constFind(QStringLiteral("id"));
        return new Form(container, id == state.pathParameters.constEnd() ? std::nullopt : std::optional(*id));
    };
}

} // namespace

Route::PageBuilder academicDashboardPage(ProviderContainer& container) {
    return academicPage<AcademicDashboardScreen>(container);
}

Route::PageBuilder termListPage(ProviderContainer& container) {
    return academicPage<TermListScreen>(container);
}

Route::PageBuilder examListPage(ProviderContainer& container) {
    return academicPage<ExamListScreen>(container);
}

Route::PageBuilder termFormPage(ProviderContainer& container) {
    return academicFormPage<TermFormScreen>(container);
}

Route::PageBuilder examFormPage(ProviderContainer& container) {
    return academicFormPage<ExamFormScreen>(container);
}

} // namespace morvik
