#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route schoolsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/schools",
            .name = "schools",
            .page = placeholderScreen("SchoolListScreen"),
            .children = {
                {.pattern = "new", .name = "school-create", .page = placeholderScreen("SchoolFormScreen")},
                {.pattern = ":id",
                 .name = "school-edit",
                 .page = placeholderScreen("SchoolFormScreen", {pathArgument("id")})},
            }};
}

// The school rows open the same screens as the schools area.
Route structureArea(ProviderContainer&) {
    return {
        .pattern = "/dashboard/structure",
        .name = "structure",
        .page = placeholderScreen("SchoolStructureHubScreen"),
        .children = {
            {.pattern = "schools",
             .name = "schools-list",
             .page = placeholderScreen("SchoolListScreen"),
             .children = {{.pattern = "new", .page = placeholderScreen("SchoolFormScreen")},
                          {.pattern = ":id", .page = placeholderScreen("SchoolFormScreen", {pathArgument("id")})}}},
            {.pattern = "academic-years",
             .name = "academic-years-list",
             .page = placeholderScreen("AcademicYearListScreen"),
             .children = {{.pattern = "new", .page = placeholderScreen("AcademicYearFormScreen")},
                          {.pattern = ":id",
                           .page = placeholderScreen("AcademicYearFormScreen", {pathArgument("id")})}}},
            {.pattern = "classes",
             .name = "classes-list",
             .page = placeholderScreen("ClassListScreen"),
             .children = {{.pattern = "new", .page = placeholderScreen("ClassFormScreen")},
                          {.pattern = ":id", .page = placeholderScreen("ClassFormScreen", {pathArgument("id")})}}},
            {.pattern = "sections",
             .name = "sections-list",
             .page = placeholderScreen("SectionListScreen"),
             .children = {{.pattern = "new", .page = placeholderScreen("SectionFormScreen")},
                          {.pattern = ":id", .page = placeholderScreen("SectionFormScreen", {pathArgument("id")})}}},
            {.pattern = "subjects",
             .name = "subjects-list",
             .page = placeholderScreen("SubjectListScreen"),
             .children = {{.pattern = "new", .page = placeholderScreen("SubjectFormScreen")},
                          {.pattern = ":id", .page = placeholderScreen("SubjectFormScreen", {pathArgument("id")})}}},
        }};
}

Route settingsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/settings",
            .name = "settings",
            .page = placeholderScreen("SettingsDashboardScreen"),
            .children = {
                {.pattern = "profile", .page = placeholderScreen("SchoolProfileScreen")},
                {.pattern = "backup-restore", .page = placeholderScreen("BackupRestoreScreen")},
                {.pattern = "general", .page = placeholderScreen("GeneralSettingsScreen")},
                {.pattern = "appearance", .page = placeholderScreen("AppearanceManagerScreen")},
            }};
}

Route notificationsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/notifications",
            .name = "notifications-center",
            .page = placeholderScreen("NotificationsScreen")};
}

} // namespace morvik
