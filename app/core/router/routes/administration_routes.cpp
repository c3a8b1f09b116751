/*
 * Builds the route trees for the administrative parts of the dashboard, one function per area,
 * each returning a Route by value with its children nested inside. Building a tree creates no
 * widget: the page builders stored in it run when a page is asked for, and those written out here
 * return a new widget without a parent. Builders that need application state capture the provider
 * container by reference, so the container must outlive the routes; the others go through
 * placeholderScreen.
 */
#include "app/core/router/routes/dashboard_areas.h"

#include "app/core/router/routes/route_placeholder.h"
#include "app/features/users/presentation/user_form_screen.h"
#include "app/features/users/presentation/user_management_screen.h"
#include "app/features/search/presentation/global_search_screen.h"
#include "app/features/offline/presentation/offline_sync_dashboard_screen.h"

namespace morvik {

// Creating and editing share one screen class. Only the ":id" route passes an argument reader, so
// "/dashboard/schools/7" shows the id 7 while "/dashboard/schools/new" has no argument to show.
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
    // Five registers repeat one shape: a named list, a "new" form and an ":id" form that reads the
    // id from the path. The forms carry no name, unlike "school-create" and "school-edit" in the
    // schools area, so they can be reached by location only. A new register should keep "new"
    // ahead of ":id", because the parameter could also stand for the text "new".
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

// The list and both forms get the same container, captured by reference in each builder. The
// reference is used long after this function has returned, whenever one of the pages is built.
Route usersArea(ProviderContainer& container) {
    return {
        .pattern = "/dashboard/users",
        .name = "users",
        .page = [&container](const RouteState&) -> QWidget* { return new UserManagementScreen(container); },
        .children = {
            {.pattern = "new",
             .name = "user-create",
             .page = [&container](const RouteState&) -> QWidget* { return new UserFormScreen(container, std::nullopt); }},
            {.pattern = ":id",
             .name = "user-edit",
             .page = [&container](const RouteState& state) -> QWidget* {
                 // The presence of an id is what tells editing from creating:
                 // "/dashboard/users/42" hands the form "42", while the "user-create" route hands
                 // it std::nullopt.
                 return new UserFormScreen(container, state.pathParameters.value(QStringLiteral("id")));
             }},
        }};
}

// The children have fixed patterns and no names, so links to them must spell out the location,
// such as "/dashboard/settings/general". The container parameter stays unnamed because no builder
// here uses it; it keeps the signature the same as that of the other areas.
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

// A single page without children; the builder makes a new screen on each call, so nothing kept in
// the widget itself carries over between calls.
Route offlineArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/offline", .name = "offline", .page = [&container](const RouteState&) -> QWidget* {
                return new OfflineSyncDashboardScreen(container);
            }};
}

// The route is named "global-search" although its path ends in "search"; navigation by name must
// use the former.
Route searchArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/search",
            .name = "global-search",
            .page = [&container](const RouteState&) -> QWidget* { return new GlobalSearchScreen(container); }};
}

// Here too name and path differ: "notifications-center" is served at "/dashboard/notifications".
Route notificationsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/notifications",
            .name = "notifications-center",
            .page = placeholderScreen("NotificationsScreen")};
}

} // namespace morvik
