#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// The tenant rules in the PostgreSQL server itself, so that a desk connected as a school's own login
// role cannot read or write another school's documents even with an SQL client of its own. The same
// table the in-process rules are made of gives one policy per row and kind of access:
//   - the school's members whose app role holds one of the row's read (write) permissions read (write)
//     the documents whose scope names their school, before and after a write;
//   - the platform operator's accounts reach every document;
//   - everything else is refused by the server: the platform's own collections, and the narrower ways
//     in of the in-process rules (own profiles, owners, linked people, the sign-in look-ups), which go
//     through the services' connection.
// A login role's school and app role are its row of `account_roles` (kept by the provisioning role,
// unreadable to the others). The store's owner, which the services connect as, is not bound by them.

// The script (for the store's schema first on the search path) that makes `account_roles` when
// missing and replaces every policy on `documents` with those of `table`.
QByteArray postgresRowSecuritySql(const TenantAccessRuleTable& table);

// Runs the script in one transaction on the store of `connectionInfo`, as its owner.
PlatformResult<void> installPostgresRowSecurity(const QString& connectionInfo, const TenantAccessRuleTable& table);

} // namespace morvik
