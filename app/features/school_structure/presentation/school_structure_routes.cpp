#include "app/features/school_structure/presentation/school_structure_routes.h"

#include "app/features/school_structure/presentation/school_structure_hub_screen.h"
#include "app/features/school_structure/presentation/structure_form_screens.h"
#include "app/features/school_structure/presentation/structure_list_screens.h"
#include "app/core/router/route_pages.h"

namespace morvik {

namespace {

template <class List, class Form>
Route listRoute(ProviderContainer& container, const char* pattern, const char* name, const char* createName = nullptr,
                const char* editName = nullptr) {
    return {.pattern = QString::fromLatin1(pattern),
            .name = QString::fromLatin1(name),
            .page = screenPage<List>(container),
            .children = {
                {.pattern = QStringLiteral("new"),
                 .name = createName ? QString::fromLatin1(createName) : QString(),
                 .page = recordFormPage<Form>(container)},
                {.pattern = QStringLiteral(":id"),
                 .name = editName ? QString::fromLatin1(editName) : QString(),
                 .page = recordFormPage<Form>(container)},
            }};
}

} // namespace

Route schoolsAreaRoute(ProviderContainer& container) {
    return listRoute<SchoolListScreen, SchoolFormScreen>(container, "/dashboard/schools", "schools", "school-create",
                                                         "school-edit");
}

Route structureAreaRoute(ProviderContainer& container) {
    return {.pattern = QStringLiteral("/dashboard/structure"),
            .name = QStringLiteral("structure"),
            .page = screenPage<SchoolStructureHubScreen>(container),
            .children = {
                listRoute<SchoolListScreen, SchoolFormScreen>(container, "schools", "schools-list"),
                listRoute<AcademicYearListScreen, AcademicYearFormScreen>(container, "academic-years",
                                                                          "academic-years-list"),
                listRoute<ClassListScreen, ClassFormScreen>(container, "classes", "classes-list"),
                listRoute<SectionListScreen, SectionFormScreen>(container, "sections", "sections-list"),
                listRoute<SubjectListScreen, SubjectFormScreen>(container, "subjects", "subjects-list"),
            }};
}

} // namespace morvik
