#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

class ProviderContainer;
struct AppUser;

// What the frame's controls do, in one place: move through the application's router, read and sign out
// the signed-in user, switch the appearance.
namespace shell_actions {

// Replaces the location (the router runs its gate first).
void goTo(ProviderContainer& container, const QString& location);
std::optional<AppUser> signedInUser(ProviderContainer& container);
// Signs out; the router's gate then takes the user out of the frame.
void signOut(ProviderContainer& container);
void toggleTheme(ProviderContainer& container);
void toggleSidebar(ProviderContainer& container);

} // namespace shell_actions

} // namespace morvik
