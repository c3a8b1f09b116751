#include "app/shell/routes/dashboard_areas.h"

#include "app/shell/routes/route_placeholder.h"

namespace morvik {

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

} // namespace morvik
