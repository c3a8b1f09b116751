/*
 * Ties each school structure route to the screen it opens, so that the route table needs only
 * these functions and not the screen classes. The hub and the five lists are built from the
 * container through screenPage. The five forms go through recordFormPage instead, because their
 * constructors also take an optional record id, which tells editing from adding. A new kind of
 * record needs one function of each sort here and its declaration in the header.
 */
#include "app/features/school_structure/presentation/school_structure_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/school_structure/presentation/school_structure_hub_screen.h"
#include "app/features/school_structure/presentation/structure_form_screens.h"
#include "app/features/school_structure/presentation/structure_list_screens.h"

namespace morvik {

Route::PageBuilder schoolStructureHubPage(ProviderContainer& container) {
    return screenPage<SchoolStructureHubScreen>(container);
}

Route::PageBuilder schoolListPage(ProviderContainer& container) {
    return screenPage<SchoolListScreen>(container);
}

Route::PageBuilder schoolFormPage(ProviderContainer& container) {
    return recordFormPage<SchoolFormScreen>(container);
}

Route::PageBuilder academicYearListPage(ProviderContainer& container) {
    return screenPage<AcademicYearListScreen>(container);
}

Route::PageBuilder academicYearFormPage(ProviderContainer& container) {
    return recordFormPage<AcademicYearFormScreen>(container);
}

Route::PageBuilder classListPage(ProviderContainer& container) {
    return screenPage<ClassListScreen>(container);
}

Route::PageBuilder classFormPage(ProviderContainer& container) {
    return recordFormPage<ClassFormScreen>(container);
}

Route::PageBuilder sectionListPage(ProviderContainer& container) {
    return screenPage<SectionListScreen>(container);
}

Route::PageBuilder sectionFormPage(ProviderContainer& container) {
    return recordFormPage<SectionFormScreen>(container);
}

Route::PageBuilder subjectListPage(ProviderContainer& container) {
    return screenPage<SubjectListScreen>(container);
}

Route::PageBuilder subjectFormPage(ProviderContainer& container) {
    return recordFormPage<SubjectFormScreen>(container);
}

} // namespace morvik
