/*
 * Declares the functions that turn the provider container into a page builder for each settings
 * screen, without pulling in the screens' own headers.
 */
#pragma once

#include "app/core/router/route_tree.h"

namespace morvik {

class ProviderContainer;

// The pages of the settings area.
Route::PageBuilder settingsDashboardPage(ProviderContainer& container);
Route::PageBuilder schoolProfilePage(ProviderContainer& container);
Route::PageBuilder backupRestorePage(ProviderContainer& container);
Route::PageBuilder generalSettingsPage(ProviderContainer& container);
Route::PageBuilder appearanceManagerPage(ProviderContainer& container);

} // namespace morvik
