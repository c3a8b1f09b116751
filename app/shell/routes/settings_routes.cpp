/*
 * Builds the settings route tree, a dashboard with one child page for each settings section.
 */
#include "app/shell/routes/dashboard_areas.h"

#include "app/features/settings/presentation/settings_routes.h"

namespace morvik {

// Only the dashboard has a route name; the sections are told apart by their paths, such as
// /dashboard/settings/general.
Route settingsArea(ProviderContainer& container) {
    return {.pattern = "/dashboard/settings",
            .name = "settings",
            .page = settingsDashboardPage(container),
            .children = {
                {.pattern = "profile", .page = schoolProfilePage(container)},
                {.pattern = "backup-restore", .page = backupRestorePage(container)},
                {.pattern = "general", .page = generalSettingsPage(container)},
                {.pattern = "appearance", .page = appearanceManagerPage(container)},
            }};
}

} // namespace morvik
