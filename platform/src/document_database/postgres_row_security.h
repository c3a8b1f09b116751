#pragma once

#include "morvik/platform/document_database_backend.h"
#include "morvik/platform/platform_result.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace morvik {

class PostgresConnection;

// The tenant rules in the PostgreSQL server itself, so that a desk connected as a school's own login
// role cannot read or write another school's documents even with an SQL client of its own. The same
// table the in-process rules are made of gives the policies on `documents`, each deciding a document
// as the in-process rules do:
//   - the school's members whose app role holds one of the row's read (write) permissions read (write)
//     the documents whose scope names their school, before and after a write, never naming the
//     platform operator's role in the row's role field;
//   - the narrower ways in: the own profile (a write changing only the owner's editable fields), the
//     owner, the people a student or parent reads (the ids listed in their link document), checked
//     against the old and the new row together by a trigger on updates; a row's write lock;
//   - the platform operator's accounts reach every document; a role without an account's uid none.
// What SQL decides per row and the in-process rules per request differs in this: the shape of a query
// (by id, confined by a filter) is not asked, since the rows it gives are those the role may read;
// an update or removal needs the row readable, as a key in SQL is a filter on the row; a document is
// never moved to another key by an update.
// A login role's uid, school and app role are its row of `account_roles` (kept by the provisioning
// role, unreadable to the others). The store's owner, which the services connect as, is not bound.
// The functions the policies call run as the owner: only "morvik_member" (every account and session)
// may call them; they tell another school's user's school or lock, or the members of a room that does
// not list the caller, to nobody but the platform.
//
// Before anyone is signed in, the sign-in look-ups go through the gate's login role, which reads no
// table: it calls `morvik_sign_in_lookup(collection, field, value)`, which gives the one document of a
// sign-in collection whose id (field "__name__") or sign-in look-up field holds the text, showing
// only its visible fields.

// The script that makes `account_roles` (and its uid) when missing, the functions the policies call,
// the update trigger and the sign-in look-up, and replaces every policy on `documents` with those of
// `table`. It runs in one transaction, with the store's schema first on the search path.
QByteArray postgresRowSecuritySql(const TenantAccessRuleTable& table);

// Runs the script in one transaction on the store of `connectionInfo`, as its owner.
PlatformResult<void> installPostgresRowSecurity(const QString& connectionInfo, const TenantAccessRuleTable& table);

// The statements that drop every policy on `table` (a fixed name, never from outside), turn its row
// security on and add the restrictive policy `signedInPolicy` that leaves nothing to a role without
// an account's uid.
QByteArray postgresPoliciesResetSql(const QByteArray& table, const QByteArray& signedInPolicy);

// Runs `script` in one transaction, rolling it back when it fails.
PlatformResult<void> runPostgresScriptInTransaction(PostgresConnection& connection, const QByteArray& script);

// The gate's login role: it may log in and call the sign-in look-up, nothing else.
inline const QString postgresSignInGateRole = QStringLiteral("morvik_gate");

// Makes the gate's login role when missing, sets its password (sent to the server only as its SCRAM
// verifier) and lets it call the sign-in look-up of the store of `connectionInfo`, whose row security
// is installed; connects as a role that may create roles. An empty password is refused.
PlatformResult<void> installPostgresSignInGate(const QString& connectionInfo, const QString& password);

// The sign-in look-up over a connection as the gate (or any role allowed to call it): the document,
// without a version, or none.
PlatformResult<std::optional<StoredDocument>> lookUpForSignIn(PostgresConnection& connection,
                                                              const QString& collectionPath, const QString& field,
                                                              const QString& value);

} // namespace morvik
