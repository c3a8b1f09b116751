#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

class AuthState;
class ProviderContainer;
struct AppUser;
struct TenantSession;

// The single gate of every navigation: where to go instead of `location` (the path without query), or none
// to stay. Reads nothing but its arguments, so the router can re-run it whenever the user or session changes.
std::optional<QString> redirectFor(const AuthState& auth, const TenantSession& session, const QString& location);

// Whether the gate lets the signed-in `user` into `location` by the user's role and rights (neither the
// forced password change nor the operator's preview of a school is asked), so that a screen offers only
// the ways on that lead somewhere other than "/unauthorized".
bool gateAdmits(const AppUser& user, const QString& location);
// The same for the user signed in to `container` and a location that may carry a query; nobody signed
// in is admitted nowhere.
bool signedInUserMayOpen(ProviderContainer& container, const QString& location);

} // namespace morvik
