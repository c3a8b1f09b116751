/*
 * Turns the tenant rules table into SQL that the server applies to stored files. Each storage rule
 * becomes a condition on the path's segments and the operation; these are joined with OR into the
 * function morvik_storage_allows, which the policies on storage_objects call. PostgresFileStorage
 * asks the same function when it finds no row. Installing checks what the script depends on, makes
 * the table and then runs the script in one transaction.
 */
#include "storage/postgres_storage_row_security.h"

#include "document_database/postgres_connection.h"
#include "document_database/postgres_policy_conditions.h"
#include "document_database/postgres_row_security.h"
#include "storage/postgres_file_storage.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace morvik {

namespace {

// The segments of the object's path, as the function's query names them.
const QByteArray storageSecuritySegments = "file.segment";

// PostgreSQL arrays count from 1, so index 0 becomes file.segment[1].
QByteArray storageSecuritySegment(qsizetype index) {
    return storageSecuritySegments + '[' + QByteArray::number(index + 1) + ']';
}

QByteArray storageSecurityAllOf(const QByteArrayList& conditions) {
    return '(' + conditions.join(" AND ") + ')';
}

// Whether the caller may make `operation` on an object whose path has the rule's form; empty when
// the form names no school once, so that it reaches nobody but the platform.
QByteArray storageSecurityFormCondition(const PostgresPolicyConditions& conditions, const StorageAccessRule& storage,
                                        const TenantAccessRule& rule) {
    const QStringList segments = storage.pathForm.split(QLatin1Char('/'));
    // A second person place is turned down as well: the loop below keeps one place for the person,
    // so an earlier one would be overwritten and not checked.
    if (segments.count(storageSchoolSegment) != 1 || segments.count(storagePersonSegment) > 1) return {};
    // The length is compared first, so that a longer path cannot match by its beginning. A form of
    // a fixed word, the school and a free segment asks for a cardinality of 3, the word at [1],
    // and non-empty text at [2] and [3].
    QByteArrayList shape{"cardinality(" + storageSecuritySegments + ") = " + QByteArray::number(segments.size())};
    QByteArray school;
    QByteArray person;
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const QString& segment = segments[index];
        const QByteArray place = storageSecuritySegment(index);
        if (segment == storageSchoolSegment) school = place;
        if (segment == storagePersonSegment) person = place;
        const bool variable =
            segment == storageSchoolSegment || segment == storagePersonSegment || segment == storageAnySegment;
        // string_to_array keeps empty parts, so "a//b" has three segments with an empty one in the
        // middle; the test against '' stops such a path from filling a variable place.
        shape << (variable ? place + " <> ''" : place + " = " + postgresLiteral(segment));
    }
    // There is no ELSE: an operation other than these three gives NULL, which the function's
    // coalesce turns into false. Writing and deleting differ only in the last argument of
    // fileWrite.
    const QByteArray byOperation = "CASE operation WHEN " + postgresLiteral(postgresStorageOperations::read) +
                                   " THEN " + conditions.fileRead(rule, school, person) + "\n        WHEN " +
                                   postgresLiteral(postgresStorageOperations::write) + " THEN " +
                                   conditions.fileWrite(rule, school, person, false) + "\n        WHEN " +
                                   postgresLiteral(postgresStorageOperations::remove) + " THEN " +
                                   conditions.fileWrite(rule, school, person, true) + " END";
    return storageSecurityAllOf(shape) + "\n        AND " + byOperation;
}

QByteArray storageSecurityAllowsSql(const TenantAccessRuleTable& table) {
    const PostgresPolicyConditions conditions(table);
    // One true way is enough. With no usable storage rule this first one stands alone, and only
    // the platform's accounts reach the files.
    QByteArrayList ways{"(SELECT morvik_account_is_platform())"};
    for (const StorageAccessRule& storage : table.storageRules) {
        const auto rule = std::find_if(table.rules.begin(), table.rules.end(), [&](const TenantAccessRule& row) {
            return row.collection == storage.collection;
        });
        // A storage rule whose collection has no access rule adds no way, so its path form grants
        // nothing.
        if (rule == table.rules.end()) continue;
        if (QByteArray form = storageSecurityFormCondition(conditions, storage, *rule); !form.isEmpty())
            ways << '(' + form + ')';
    }
    // A role without a uid is refused before the ways count. coalesce turns an undecided NULL into
    // a plain false, which absentOrRefused relies on when it looks for "t". The subquery yields
    // one row, so the function gives one answer.
    const QByteArray body = "\nSELECT coalesce((SELECT morvik_account_uid()) IS NOT NULL AND (" +
                            ways.join("\n    OR ") +
                            "), false)\nFROM (SELECT string_to_array(object_path, '/') AS segment) AS file\n";
    return "CREATE OR REPLACE FUNCTION morvik_storage_allows(object_path text, operation text) RETURNS boolean\n"
           "    LANGUAGE sql STABLE SET search_path FROM CURRENT AS " +
           postgresDollarQuoted(body) + ";\n";
}

// The operation words here must equal the constants in postgresStorageOperations. Uploads use
// RETURNING, for which PostgreSQL also applies the SELECT policy, so an account needs 'read' at
// the path as well as 'write'.
const char* const storageSecurityPoliciesSql = R"sql(
CREATE POLICY storage_read ON storage_objects FOR SELECT USING (morvik_storage_allows(path, 'read'));
CREATE POLICY storage_upload ON storage_objects FOR INSERT WITH CHECK (morvik_storage_allows(path, 'write'));
-- A replacement, and a move, is a write where the object was and where it goes.
CREATE POLICY storage_replace ON storage_objects FOR UPDATE
    USING (morvik_storage_allows(path, 'write')) WITH CHECK (morvik_storage_allows(path, 'write'));
CREATE POLICY storage_delete ON storage_objects FOR DELETE USING (morvik_storage_allows(path, 'delete'));
-- The accounts use the table under these policies; opening the storage reads its schema version.
GRANT SELECT, INSERT, UPDATE, DELETE ON storage_objects TO morvik_member;
GRANT SELECT ON storage_schema TO morvik_member;
)sql";

} // namespace

QByteArray postgresStorageRowSecuritySql(const TenantAccessRuleTable& table) {
    // The setting lasts for the transaction only, so the script must run inside one. The function
    // stores this search path through SET search_path FROM CURRENT, which is why the line comes
    // first; pg_temp is named last because PostgreSQL otherwise looks for tables there first.
    QByteArray script = "SELECT set_config('search_path', quote_ident(current_schema()) || ', pg_temp', true);\n";
    script += storageSecurityAllowsSql(table);
    // The old policies go before the new are made, since CREATE POLICY fails on a name already in
    // use; the function stands before both because the policies call it.
    script += postgresPoliciesResetSql("storage_objects", "storage_signed_in");
    script += storageSecurityPoliciesSql;
    return script;
}

PlatformResult<void> installPostgresStorageRowSecurity(const QString& connectionInfo,
                                                       const TenantAccessRuleTable& table) {
    auto connection = PostgresConnection::open(connectionInfo);
    if (!connection) return connection.error().toPlatformError();
    // to_regprocedure gives NULL for a function that does not exist instead of raising an error,
    // so a missing step can be answered as "failed-precondition".
    auto installed = (*connection)
                         ->run("SELECT to_regprocedure('morvik_account_uid()') IS NOT NULL, "
                               "EXISTS (SELECT FROM pg_roles WHERE rolname = 'morvik_member')");
    if (!installed) return installed.error().toPlatformError();
    if (installed->text(0, 0) != QLatin1String("t"))
        return PlatformError(errorCodes::failedPrecondition,
                             QStringLiteral("The documents' row security must be installed before the files'"));
    if (installed->text(0, 1) != QLatin1String("t"))
        return PlatformError(errorCodes::failedPrecondition,
                             QStringLiteral("The accounts must be installed before the files' row security"));
    // Comes after both checks, so a store that lacks them is left without a new table, and outside
    // the script's transaction, so the table stays if the script fails.
    if (auto prepared = PostgresFileStorage::prepareTable(**connection); !prepared) return prepared.error();
    return runPostgresScriptInTransaction(**connection, postgresStorageRowSecuritySql(table));
}

} // namespace morvik
