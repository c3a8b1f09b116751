/*
 * Ties each screen of the settings area to a page builder. The functions differ only in the screen
 * type they give to screenPage, which also receives the container. The screens' headers are
 * included here, so code that names a page through the header of these functions does not depend
 * on the screens.
 */
#include "app/features/settings/presentation/settings_routes.h"

#include "app/core/router/route_pages.h"
#include "app/features/settings/presentation/appearance_manager_screen.h"
#include "app/features/settings/presentation/backup_restore_screen.h"
#include "app/features/settings/presentation/general_settings_screen.h"
#include "app/features/settings/presentation/school_profile_screen.h"
#include "app/features/settings/presentation/settings_dashboard_screen.h"

namespace morvik {

Route::PageBuilder settingsDashboardPage(ProviderContainer& container) {
    return screenPage<SettingsDashboardScreen>(container);
}

Route::PageBuilder schoolProfilePage(ProviderContainer& container) {
    return screenPage<SchoolProfileScreen>(container);
}

Route::PageBuilder backupRestorePage(ProviderContainer& container) {
    return screenPage<BackupRestoreScreen>(container);
}

Route::PageBuilder generalSettingsPage(ProviderContainer& container) {
    return screenPage<GeneralSettingsScreen>(container);
}

Route::PageBuilder appearanceManagerPage(ProviderContainer& container) {
    return screenPage<AppearanceManagerScreen>(container);
}

} // namespace morvik
