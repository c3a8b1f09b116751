#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// The storage rules of the tenant rules table (`storageRules`) in the PostgreSQL server, so that a desk
// connected as a school's own login role cannot read, upload over or delete another school's stored
// files even with an SQL client of its own. `morvik_storage_allows(path, operation)` decides, from the
// path alone, what the connected role may do with the object at a path; the policies on
// `storage_objects` ask it for each row:
//   - the platform operator's accounts reach every object; a role without an account's uid none;
//   - anyone else only objects whose path has one of the table's forms, as StorageAccessRule says.
// The function reads no table itself (the account's school, role, uid and people come from the
// documents' row security), so a refused caller learns nothing of what is stored. The store's owner,
// which the services connect as, is not bound.
namespace postgresStorageOperations {
inline const QString read = QStringLiteral("read");     // a download, the bytes or the metadata
inline const QString write = QStringLiteral("write");   // an upload, making or replacing the object
inline const QString remove = QStringLiteral("delete"); // a deletion
} // namespace postgresStorageOperations

// The script that makes the function, replaces every policy on `storage_objects` with those of `table`
// and lets the accounts' common role ("morvik_member") use the table. It runs in one transaction, with
// the store's schema first on the search path, after the documents' row security of the same table
// and the accounts are installed.
QByteArray postgresStorageRowSecuritySql(const TenantAccessRuleTable& table);

// Makes the file storage's table when the store has none, then runs the script in one transaction on
// the store of `connectionInfo`, as its owner. "failed-precondition" when the documents' row security
// or the accounts are not installed yet.
PlatformResult<void> installPostgresStorageRowSecurity(const QString& connectionInfo,
                                                       const TenantAccessRuleTable& table);

} // namespace morvik
