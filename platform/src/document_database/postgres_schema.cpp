/*
 * Creates or upgrades a store's PostgreSQL tables inside a single transaction, so a failure part
 * way leaves the earlier layout in place. The outer function begins the transaction and rolls it
 * back on any error; the inner one takes the lock, looks for the version table, creates or
 * upgrades what is needed, and commits. Every early return in the inner function therefore counts
 * on its caller to end the transaction.
 */
#include "document_database/postgres_schema.h"

#include "document_database/postgres_connection.h"

namespace morvik {

namespace {

// The advisory lock that every store's schema preparation takes for its transaction.
constexpr qint64 schemaLockKey = 7104220001;

PlatformResult<void> prepareInTransaction(PostgresConnection& connection, const PostgresSchema& schema) {
    const QByteArray table = quotedPostgresIdentifier(QString::fromLatin1(schema.versionTable));
    // Taken before the existence check, so a client that waited here then sees the tables the
    // previous holder committed instead of creating them again. PostgreSQL frees this lock at
    // commit or rollback, so no unlock is needed.
    auto locked = connection.run("SELECT pg_advisory_xact_lock($1::bigint)", {QByteArray::number(schemaLockKey)});
    if (!locked) return locked.error().toPlatformError();
    auto existing = connection.run("SELECT to_regclass($1::text) IS NOT NULL", {table});
    if (!existing) return existing.error().toPlatformError();
    if (existing->text(0, 0) != QLatin1String("t")) {
        if (auto created = connection.runScript(schema.createSql); !created) return created.error().toPlatformError();
    }
    // max() gives one row even for an empty table, with NULL in it. Freshly made tables and a
    // version table without rows thus both take the insert branch below. The creation script has
    // to make the version table, or this read fails.
    auto stored = connection.run(("SELECT max(version) FROM " + table).constData());
    if (!stored) return stored.error().toPlatformError();
    if (stored->isNull(0, 0)) {
        auto recorded = connection.run(("INSERT INTO " + table + " (version) VALUES ($1::integer)").constData(),
                                       {QByteArray::number(schema.version)});
        if (!recorded) return recorded.error().toPlatformError();
    } else if (const qint64 version = stored->integer(0, 0); version > schema.version) {
        return PlatformError(
            errorCodes::failedPrecondition,
            QStringLiteral("%1 was made by a newer version (schema %2)").arg(schema.owner).arg(version));
    } else if (version < schema.version) {
        // With version 2 stored and version 4 wanted, from takes 2 and 3 and runs upgrades[1] and
        // upgrades[2]. The new version is recorded once, after the last step.
        for (qint64 from = version; from < schema.version; ++from) {
            // Guards the index below: a stored version under 1, or a list with too few steps,
            // gives an error, and the rollback undoes steps already run.
            if (from < 1 || static_cast<size_t>(from) > schema.upgrades.size())
                return PlatformError(errorCodes::failedPrecondition,
                                     QStringLiteral("%1 has schema %2, which this version cannot upgrade")
                                         .arg(schema.owner)
                                         .arg(version));
            const char* const step = schema.upgrades[static_cast<size_t>(from - 1)];
            if (!step) continue;
            auto upgraded = connection.runScript(step);
            // 42501 is PostgreSQL's code for insufficient privilege; it gets its own message
            // because another role can succeed.
            if (!upgraded && upgraded.error().sqlState == QLatin1String("42501"))
                return PlatformError(
                    errorCodes::failedPrecondition,
                    QStringLiteral("%1 has schema %2: its owner has to open it once to upgrade it (%3)")
                        .arg(schema.owner)
                        .arg(version)
                        .arg(upgraded.error().message));
            if (!upgraded) return upgraded.error().toPlatformError();
        }
        auto recorded = connection.run(("UPDATE " + table + " SET version = $1::integer").constData(),
                                       {QByteArray::number(schema.version)});
        if (!recorded) return recorded.error().toPlatformError();
    }
    if (auto committed = connection.runScript("COMMIT"); !committed) return committed.error().toPlatformError();
    return {};
}

} // namespace

PlatformResult<void> preparePostgresSchema(PostgresConnection& connection, const PostgresSchema& schema) {
    if (auto begun = connection.runScript("BEGIN"); !begun) return begun.error().toPlatformError();
    auto prepared = prepareInTransaction(connection, schema);
    // A transaction that failed is over either way; a lost connection has none left.
    if (!prepared) (void)connection.runScript("ROLLBACK");
    return prepared;
}

} // namespace morvik
