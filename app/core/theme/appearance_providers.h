#pragma once

#include "app/core/state/provider_container.h"
#include "app/core/theme/appearance_controller.h"

namespace morvik {

// The one appearance controller of the application, kept for its whole life.
inline const auto appearanceControllerProvider = NotifierProvider<AppearanceController>("appearanceControllerProvider");

// The theme mode of the current settings; follows every change.
inline const auto themeModeProvider = Provider<ThemeMode>(
    [](Ref& ref) { return ref.watch(appearanceControllerProvider).themeMode; }, "themeModeProvider");

// Whether the sidebar is collapsed; follows every change.
inline const auto sidebarCollapsedProvider = Provider<bool>(
    [](Ref& ref) { return ref.watch(appearanceControllerProvider).sidebarCollapsed; }, "sidebarCollapsedProvider");

} // namespace morvik
