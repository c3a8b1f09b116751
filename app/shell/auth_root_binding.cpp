/*
 * Turns changes of the sign-in state into calls for a newly signed-in user. Each change stores the
 * new user before the comparison, even when nobody is told, so after a sign-out that clears the
 * user the same person counts as new again.
 */
#include "app/shell/auth_root_binding.h"

#include "app/features/auth/presentation/auth_notifier.h"

#include <memory>
#include <optional>

namespace morvik {

Subscription listenSignedInUsers(ProviderContainer& container, std::function<void(const SignedInUser&)> onSignedIn) {
    auto lastUser = std::make_shared<std::optional<AppUser>>(container.read(authProvider).user());
    return container.listen(authProvider, [lastUser, onSignedIn = std::move(onSignedIn)](const AuthState& state) {
        const std::optional<AppUser> previous = std::exchange(*lastUser, state.user());
        if (!state.isAuthenticated() || previous == state.user()) return;
        const AppUser& user = *state.user();
        onSignedIn(SignedInUser{user.uid, userRoleString(user.role), user.schoolId.value_or(QString())});
    });
}

} // namespace morvik
