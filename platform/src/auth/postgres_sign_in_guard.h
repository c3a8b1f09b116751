#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

namespace morvik {

// The server's limit of failed sign-ins is the module platform/postgres/morvik_sign_in_guard.c, which
// the server loads at its start (shared_preload_libraries = '<module path>'). It locks an account or
// session role out after too many failed sign-ins, and the gate at the client address that failed;
// the lift function below ends a lock-out (the administrative password reset calls it) and forgets
// the role's failures. It refuses ALTER ROLE from the program's logins but inside the accounts'
// functions.

// What the module of this version does; an earlier one does not say (its setting is missing).
inline const QString postgresSignInGuardVersionSetting = QStringLiteral("morvik_sign_in_guard.version");
inline constexpr int postgresSignInGuardVersion = 2;

// The lift function's signature, for GRANT EXECUTE ON FUNCTION to the role that resets passwords.
inline const QString postgresSignInGuardLiftFunction = QStringLiteral("morvik_sign_in_guard_lift(name)");

// Makes the lift function in the first schema of the search path of `connectionInfo`, a super user's
// connection, from the module at `modulePath` (the one the server preloads), revokes EXECUTE on it
// from PUBLIC and grants it to the provisioning role (so install the accounts first).
PlatformResult<void> installPostgresSignInGuard(const QString& connectionInfo, const QString& modulePath);

} // namespace morvik
