/*
 * Builds four areas in two ways: schools and structure are handed on to the school structure
 * feature, while settings and notifications are described here with placeholder screens. A
 * placeholder is given only its screen's name; the route table fills in the row's name and full
 * path later.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/school_structure/presentation/school_structure_routes.h"
#include "app/shell/routes/route_placeholder.h"

namespace morvik {

Route schoolsArea(ProviderContainer& container) {
    return schoolsAreaRoute(container);
}

// The school rows open the same screens as the schools area.
Route structureArea(ProviderContainer& container) {
    return structureAreaRoute(container);
}

// The child rows have no name of their own and are reached by path, such as
// /dashboard/settings/profile.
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

// Opened push messages go to this path, so a change of the pattern must be made in the push
// callback too.
Route notificationsArea(ProviderContainer&) {
    return {.pattern = "/dashboard/notifications",
            .name = "notifications-center",
            .page = placeholderScreen("NotificationsScreen")};
}

} // namespace morvik
