/*
 * Registers the module's lift function in the database over one connection. The path is quoted by
 * libpq on that connection and joined with the function's signature into a single script, which
 * creates the function and settles who may execute it inside one transaction.
 */
#include "auth/postgres_sign_in_guard.h"

#include "document_database/postgres_connection.h"

#include <libpq-fe.h>

namespace morvik {

PlatformResult<void> installPostgresSignInGuard(const QString& connectionInfo, const QString& modulePath) {
    auto connection = PostgresConnection::open(connectionInfo);
    if (!connection) return connection.error().toPlatformError();
    // CREATE FUNCTION takes no parameters: the path goes in as a literal that libpq quotes.
    const QByteArray path = modulePath.toUtf8();
    // The literal comes back with its quotes around it, in memory libpq allocated, so it must be
    // given back with PQfreemem once the script holds its copy.
    char* quoted = PQescapeLiteral((*connection)->handle(), path.constData(), static_cast<size_t>(path.size()));
    if (!quoted) return PostgresError{QString(), QStringLiteral("the module path cannot be quoted")}.toPlatformError();
    const QByteArray function = postgresSignInGuardLiftFunction.toUtf8();
    // PostgreSQL grants EXECUTE on a new function to PUBLIC. Creating and revoking in one
    // transaction means no other session ever sees the function with that grant.
    const QByteArray script =
        "BEGIN;\nCREATE OR REPLACE FUNCTION morvik_sign_in_guard_lift(role_name name) RETURNS void "
        "LANGUAGE C STRICT VOLATILE AS " +
        QByteArray(quoted) + ", 'morvik_sign_in_guard_lift';\nREVOKE EXECUTE ON FUNCTION " + function +
        " FROM PUBLIC;\n"
        // The provisioning role lifts a lock-out when it sets a new password.
        "DO $body$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = 'morvik_provisioner') THEN "
        "GRANT EXECUTE ON FUNCTION " +
        function + " TO morvik_provisioner; END IF; END $body$;\nCOMMIT;\n";
    PQfreemem(quoted);
    // A failed statement leaves the transaction open and aborted, so it is rolled back. The
    // rollback's own result is dropped because the first error is the one to report.
    if (auto installed = (*connection)->runScript(script.constData()); !installed) {
        (void)(*connection)->runScript("ROLLBACK");
        return installed.error().toPlatformError();
    }
    return {};
}

} // namespace morvik
