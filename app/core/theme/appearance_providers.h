#pragma once

#include "app/core/state/provider_container.h"
#include "app/core/theme/appearance_controller.h"

namespace morvik {

// The one appearance controller of the application, kept for its whole life.
extern const NotifierProvider<AppearanceController> appearanceControllerProvider;

// The theme mode of the current settings; follows every change.
extern const Provider<ThemeMode> themeModeProvider;

// Whether the sidebar is collapsed; follows every change.
extern const Provider<bool> sidebarCollapsedProvider;

} // namespace morvik
