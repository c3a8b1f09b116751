#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

class AuthState;
struct TenantSession;

// The single gate of every navigation: where to go instead of `location` (the path without query), or none
// to stay. Reads nothing but its arguments, so the router can re-run it whenever the user or session changes.
std::optional<QString> redirectFor(const AuthState& auth, const TenantSession& session, const QString& location);

} // namespace morvik
