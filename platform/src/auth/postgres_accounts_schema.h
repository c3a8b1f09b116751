#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// The sign-in service's part of a PostgreSQL store, kept by the server itself:
//   - every account is a login role "morvik_a_<40 hex digits of SHA-256 of its normalised e-mail>"
//     whose password is a SCRAM verifier; `accounts` names its uid and e-mail;
//   - a signed-in session is a login role "morvik_s_<random>" of its own, a member of "morvik_member"
//     (never of the account's role, as whoever acts as the account could set its password), with a
//     random password; `sessions` keeps when its holder last proved the password;
//   - both have a row of `account_roles` (school, app role, uid), which the row policies read;
//   - the role "morvik_member" (held by every account) may use the documents, and "morvik_provisioner"
//     (CREATEROLE, held by no account, a super administrator's neither) owns the functions that make,
//     change and drop the roles. Those functions check their caller (session_user) themselves; the
//     tables are theirs alone.
// Passwords are set by those functions only: the sign-in guard module (platform/postgres) refuses
// ALTER ROLE from any account, session or gate connection.
// The provisioning functions report the service's refusals under SQLSTATEs of their own.
namespace postgresAccountStates {
inline const QString emailAlreadyInUse = QStringLiteral("MVA01");
inline const QString uidAlreadyExists = QStringLiteral("MVA02");
inline const QString requiresRecentLogin = QStringLiteral("MVA03");
inline const QString userNotFound = QStringLiteral("MVA04");
inline const QString sessionEnded = QStringLiteral("MVA05");
inline const QString invalidVerifier = QStringLiteral("MVA06");
inline const QString invalidRole = QStringLiteral("MVA07");
} // namespace postgresAccountStates

// The login role of the account with this normalised e-mail.
QString postgresAccountRoleName(const QString& normalizedEmail);

// The script (for the store's schema first on the search path) that makes the roles, tables and
// functions when missing and replaces the functions.
QByteArray postgresAccountsSql();

// Runs the script in one transaction on the store of `connectionInfo`, as the store's owner (who may
// create roles). The store's documents must exist.
PlatformResult<void> installPostgresAccounts(const QString& connectionInfo);

} // namespace morvik
