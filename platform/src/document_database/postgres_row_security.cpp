#include "document_database/postgres_row_security.h"

#include "document_database/postgres_connection.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>

namespace morvik {

namespace {

const QString anyCollection = QStringLiteral("*");
const QString platformRole = QStringLiteral("superadmin");

// A string literal of SQL text (standard_conforming_strings: a quote is doubled, nothing else).
QByteArray literal(const QString& text) {
    QByteArray quoted = text.toUtf8();
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

// A pattern of the rows' collections ("chatRooms/*/messages") as an anchored regular expression.
QString collectionRegex(const QString& pattern) {
    QStringList segments = pattern.split(QLatin1Char('/'));
    for (QString& segment : segments)
        segment = segment == anyCollection ? QStringLiteral("[^/]+") : QRegularExpression::escape(segment);
    return QLatin1Char('^') + segments.join(QLatin1Char('/')) + QLatin1Char('$');
}

QByteArray collectionCondition(const TenantAccessRuleTable& table, const TenantAccessRule& rule) {
    if (rule.collection != anyCollection) return "collection_path ~ " + literal(collectionRegex(rule.collection));
    // The "*" row: every collection without a row of its own.
    QByteArrayList others;
    for (const auto& other : table.rules)
        if (other.collection != anyCollection)
            others << "collection_path ~ " + literal(collectionRegex(other.collection));
    return others.isEmpty() ? QByteArray("true") : "NOT (" + others.join(" OR ") + ')';
}

QByteArray scopeCondition(const TenantAccessRule& rule) {
    if (rule.scope == TenantScope::documentId) return "id = morvik_account_school()";
    // The typed JSONB form: a text field is {"text": ...}.
    return "(data -> " + literal(rule.scopeField) + " ->> 'text') = morvik_account_school()";
}

// The stored role texts whose permissions include one of `permissions`.
QStringList rolesHolding(const TenantAccessRuleTable& table, const QStringList& permissions) {
    QStringList roles;
    for (auto role = table.rolePermissions.cbegin(); role != table.rolePermissions.cend(); ++role)
        if (std::any_of(permissions.begin(), permissions.end(),
                        [&](const QString& permission) { return role->contains(permission); }))
            roles << role.key();
    roles.sort();
    return roles;
}

// The condition of a school member's access, or none when no role of the school has it.
QByteArray memberCondition(const TenantAccessRuleTable& table, const TenantAccessRule& rule, bool write) {
    const bool platformOnly =
        write ? rule.write == TenantWriteAccess::platform : rule.read == TenantReadAccess::platform;
    if (platformOnly) return {};
    const QStringList roles = rolesHolding(table, write ? rule.writePermissions : rule.readPermissions);
    if (roles.isEmpty()) return {};
    QByteArrayList quoted;
    for (const QString& role : roles)
        quoted << literal(role);
    return '(' + collectionCondition(table, rule) + " AND " + scopeCondition(rule) + " AND morvik_account_role() IN (" +
           quoted.join(", ") + "))";
}

const char* const accountsSql = R"sql(
CREATE TABLE IF NOT EXISTS account_roles (
    role_name text PRIMARY KEY,
    school_id text,
    app_role text NOT NULL
);
REVOKE ALL ON account_roles FROM PUBLIC;
CREATE OR REPLACE FUNCTION morvik_account_school() RETURNS text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$ SELECT school_id FROM account_roles WHERE role_name = session_user $body$;
-- Role texts are read as stored roles are: case, surrounding blanks and "_" do not matter.
CREATE OR REPLACE FUNCTION morvik_account_role() RETURNS text LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path FROM CURRENT AS $body$
    SELECT replace(lower(btrim(app_role)), '_', '') FROM account_roles WHERE role_name = session_user $body$;
DO $body$
DECLARE
    policy record;
BEGIN
    FOR policy IN SELECT policyname FROM pg_policies WHERE schemaname = current_schema() AND tablename = 'documents'
    LOOP
        EXECUTE format('DROP POLICY %I ON documents', policy.policyname);
    END LOOP;
END
$body$;
ALTER TABLE documents ENABLE ROW LEVEL SECURITY;
)sql";

} // namespace

QByteArray postgresRowSecuritySql(const TenantAccessRuleTable& table) {
    QByteArrayList readers;
    QByteArrayList writers;
    const QByteArray platform = "morvik_account_role() = " + literal(platformRole);
    readers << platform;
    writers << platform;
    for (const auto& rule : table.rules) {
        if (QByteArray reader = memberCondition(table, rule, false); !reader.isEmpty()) readers << reader;
        if (QByteArray writer = memberCondition(table, rule, true); !writer.isEmpty()) writers << writer;
    }
    const QByteArray read = readers.join("\n    OR ");
    const QByteArray write = writers.join("\n    OR ");
    QByteArray script = accountsSql;
    script += "CREATE POLICY tenant_read ON documents FOR SELECT USING (\n    " + read + ");\n";
    script += "CREATE POLICY tenant_create ON documents FOR INSERT WITH CHECK (\n    " + write + ");\n";
    // A change is the school's before and after.
    script += "CREATE POLICY tenant_update ON documents FOR UPDATE USING (\n    " + write +
              ")\n    WITH CHECK (\n    " + write + ");\n";
    script += "CREATE POLICY tenant_remove ON documents FOR DELETE USING (\n    " + write + ");\n";
    return script;
}

PlatformResult<void> installPostgresRowSecurity(const QString& connectionInfo, const TenantAccessRuleTable& table) {
    auto connection = PostgresConnection::open(connectionInfo);
    if (!connection) return connection.error().toPlatformError();
    const QByteArray script = "BEGIN;\n" + postgresRowSecuritySql(table) + "COMMIT;\n";
    if (auto installed = (*connection)->runScript(script.constData()); !installed) {
        (void)(*connection)->runScript("ROLLBACK");
        return installed.error().toPlatformError();
    }
    return {};
}

} // namespace morvik
