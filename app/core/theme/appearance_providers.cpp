/*
 * Defines the controller's provider and two derived ones, which watch the whole settings value and
 * pass on one field, so a caller can depend on that field alone.
 */
#include "app/core/theme/appearance_providers.h"

namespace morvik {

const NotifierProvider<AppearanceController> appearanceControllerProvider("appearanceControllerProvider");

const Provider<ThemeMode> themeModeProvider([](Ref& ref) { return ref.watch(appearanceControllerProvider).themeMode; },
                                            "themeModeProvider");

const Provider<bool>
    sidebarCollapsedProvider([](Ref& ref) { return ref.watch(appearanceControllerProvider).sidebarCollapsed; },
                             "sidebarCollapsedProvider");

} // namespace morvik
