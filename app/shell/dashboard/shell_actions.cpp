/*
 * Thin forwarding functions that keep no state of their own: each looks up a provider in the
 * container it is given and passes the call on. The theme and the sidebar share one appearance
 * controller.
 */
#include "app/shell/dashboard/shell_actions.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/appearance_providers.h"
#include "app/features/auth/presentation/auth_notifier.h"

namespace morvik::shell_actions {

void goTo(ProviderContainer& container, const QString& location) {
    container.read(appRouterProvider)->go(location);
}

std::optional<AppUser> signedInUser(ProviderContainer& container) {
    // The caller gets its own copy, a snapshot that does not follow a later sign-in or sign-out;
    // it is empty when nobody is signed in.
    return container.read(authProvider).user();
}

void signOut(ProviderContainer& container) {
    container.notifier(authProvider).signOut();
}

void toggleTheme(ProviderContainer& container) {
    container.notifier(appearanceControllerProvider).toggleTheme();
}

void toggleSidebar(ProviderContainer& container) {
    container.notifier(appearanceControllerProvider).toggleSidebar();
}

} // namespace morvik::shell_actions
