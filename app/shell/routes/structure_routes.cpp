#include "app/shell/routes/dashboard_areas.h"

#include "app/features/school_structure/presentation/school_structure_routes.h"

namespace morvik {
namespace {

// A list of structure records with its form below it, for a new record ("new") and for one record (":id").
Route structureListRoute(const char* pattern, const char* name, Route::PageBuilder list, Route::PageBuilder form,
                         const char* createName = nullptr, const char* editName = nullptr) {
    return {.pattern = QString::fromLatin1(pattern),
            .name = QString::fromLatin1(name),
            .page = std::move(list),
            .children = {
                {.pattern = QStringLiteral("new"),
                 .name = createName ? QString::fromLatin1(createName) : QString(),
                 .page = form},
                {.pattern = QStringLiteral(":id"),
                 .name = editName ? QString::fromLatin1(editName) : QString(),
                 .page = form},
            }};
}

} // namespace

// The platform operator's schools.
Route schoolsArea(ProviderContainer& container) {
    return structureListRoute("/dashboard/schools", "schools", schoolListPage(container), schoolFormPage(container),
                              "school-create", "school-edit");
}

// The structure hub with its five lists; its school rows open the same screens as the schools area.
Route structureArea(ProviderContainer& container) {
    return {.pattern = QStringLiteral("/dashboard/structure"),
            .name = QStringLiteral("structure"),
            .page = schoolStructureHubPage(container),
            .children = {
                structureListRoute("schools", "schools-list", schoolListPage(container), schoolFormPage(container)),
                structureListRoute("academic-years", "academic-years-list", academicYearListPage(container),
                                   academicYearFormPage(container)),
                structureListRoute("classes", "classes-list", classListPage(container), classFormPage(container)),
                structureListRoute("sections", "sections-list", sectionListPage(container), sectionFormPage(container)),
                structureListRoute("subjects", "subjects-list", subjectListPage(container), subjectFormPage(container)),
            }};
}

} // namespace morvik
