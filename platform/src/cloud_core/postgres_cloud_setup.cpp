/*
 * Prepares a PostgreSQL database for shared use through a fixed list of steps. Each step looks at
 * what is there, acts on what is missing or different, and answers true when it changed something.
 * The steps share one owner connection for their queries, while the installers and stores are
 * given settings_.ownerInfo instead. Tables come first, then the scripts that build on them, then
 * the gate, the guard, the first account and the key file. The table morvik_cloud_setup carries
 * the scripts' digests from one run to the next, and isPrepared reads it too.
 */
#include "cloud_core/postgres_cloud_setup.h"

#include "auth/postgres_accounts_schema.h"
#include "auth/postgres_authentication_service.h"
#include "auth/postgres_sign_in_guard.h"
#include "cloud_core/cloud_admin_tool.h"
#include "cloud_core/postgres_cloud.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_database.h"
#include "document_database/postgres_row_security.h"
#include "storage/postgres_file_storage.h"
#include "secrets/sodium_secret_sealer.h"
#include "storage/postgres_storage_row_security.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace morvik {

namespace {

// The digests of the scripts installed last, so that a script of this version runs only when it differs.
const char* const setupDigestsSql = R"sql(
CREATE TABLE IF NOT EXISTS morvik_cloud_setup (part text PRIMARY KEY, digest text NOT NULL);
REVOKE ALL ON morvik_cloud_setup FROM PUBLIC;
)sql";

PlatformError setupError(const PostgresError& error) {
    return error.toPlatformError();
}

// to_regclass gives null instead of an error for an unknown name, so a missing table reads as
// false. PostgreSQL writes a boolean as "t" or "f" in text form, hence the comparison.
PlatformResult<bool> setupTableExists(PostgresConnection& owner, const char* table) {
    auto rows = owner.run("SELECT to_regclass($1::text) IS NOT NULL", {QByteArray(table)});
    if (!rows) return setupError(rows.error());
    return rows->text(0, 0) == QLatin1String("t");
}

// No row counts as false. installScript relies on this: a part that was never recorded gives no
// row and is therefore installed.
PlatformResult<bool> setupQueryIsTrue(PostgresConnection& owner, const char* sql,
                                      const std::vector<PostgresParameter>& parameters = {}) {
    auto rows = owner.run(sql, parameters);
    if (!rows) return setupError(rows.error());
    return rows->size() > 0 && rows->text(0, 0) == QLatin1String("t");
}

// The entry of shared_preload_libraries that loads the sign-in guard, as the server was given it.
QString signInGuardEntry(const QString& preloaded) {
    // For example, `other, "/opt/x/morvik_sign_in_guard.so"` splits into two entries. The second
    // loses its space and quotes, its base name matches, and /opt/x/morvik_sign_in_guard.so is
    // returned with its path. An empty string means that no entry matched.
    for (QString entry : preloaded.split(u',')) {
        entry = entry.trimmed();
        // The size test keeps a single quote mark, which both starts and ends the entry, from
        // being taken for a pair.
        if (entry.startsWith(u'"') && entry.endsWith(u'"') && entry.size() >= 2) entry = entry.mid(1, entry.size() - 2);
        if (QFileInfo(entry).completeBaseName() == QLatin1String("morvik_sign_in_guard")) return entry;
    }
    return {};
}

} // namespace

PostgresCloudSetup::PostgresCloudSetup(Settings settings, ConsoleLineWriter writeLine)
    : settings_(std::move(settings)), writeLine_(std::move(writeLine)) {}

// No transaction spans the steps, so those before a failed one keep their effect, and the next run
// finds their work done and goes on from there.
PlatformResult<void> PostgresCloudSetup::run() {
    auto owner = PostgresConnection::open(settings_.ownerInfo);
    if (!owner) return setupError(owner.error());
    // Asked before any step runs, because the steps may install the very things whose absence
    // marks an earlier version.
    auto upgrades = earlierVersionChanges(**owner);
    if (!upgrades) return upgrades.error();
    bool changed = false;
    // The order matters: prepareGate asks about morvik_sign_in_lookup and
    // ensureInitialAdministrator counts the accounts, so both must follow the scripts. The lambdas
    // hold references to locals of run and must not outlive it.
    const std::vector<std::function<PlatformResult<bool>()>> steps{
        [&] { return prepareStores(**owner); },
        [&] {
            return installScript(**owner, "row security", postgresRowSecuritySql(settings_.rules),
                                 [this] { return installPostgresRowSecurity(settings_.ownerInfo, settings_.rules); });
        },
        [&] {
            return installScript(**owner, "accounts", postgresAccountsSql(),
                                 [this] { return installPostgresAccounts(settings_.ownerInfo); });
        },
        // The stored files' policies build on the documents' row security and the accounts' roles.
        [&] {
            return installScript(
                **owner, "stored files' row security", postgresStorageRowSecuritySql(settings_.rules),
                [this] { return installPostgresStorageRowSecurity(settings_.ownerInfo, settings_.rules); });
        },
        [&] { return prepareGate(**owner); },
        [&] { return prepareSignInGuard(**owner); },
        [&] { return checkSignInGuardVersion(**owner); },
        [&] { return ensureInitialAdministrator(**owner); },
        [&] { return ensureSecretsKey(); },
    };
    // The step is called before its answer is combined, so the short-circuiting || never skips
    // one. A step that only warns answers false and does not count as a change.
    for (const auto& step : steps) {
        auto made = step();
        if (!made) return made.error();
        changed = changed || *made;
    }
    // Held back until here, so that a run which fails midway does not announce changes as if they
    // were complete.
    for (const QString& upgrade : *upgrades)
        writeLine_(upgrade);
    writeLine_(changed ? QStringLiteral("The database is prepared for the shared cloud")
                       : QStringLiteral("The database was prepared already; nothing was changed"));
    return {};
}

// The table is looked up first, since counting in a missing one would be an error instead of a
// plain no. Both parts must be recorded: with only the row security installed the count is 1 and
// the answer is false. The digests are not compared, so a database prepared with different scripts
// still counts as prepared.
PlatformResult<bool> PostgresCloudSetup::isPrepared(const QString& ownerInfo) {
    auto owner = PostgresConnection::open(ownerInfo);
    if (!owner) return setupError(owner.error());
    auto recorded = setupTableExists(**owner, "morvik_cloud_setup");
    if (!recorded || !*recorded) return recorded;
    return setupQueryIsTrue(**owner, "SELECT count(*) = 2 FROM morvik_cloud_setup WHERE part IN ('row security', "
                                     "'accounts')");
}

// When either marker table is missing, both stores are opened, which also completes a run that
// stopped between the two. When both exist, only the documents' schema version is looked at.
PlatformResult<bool> PostgresCloudSetup::prepareStores(PostgresConnection& owner) {
    auto documentsThere = setupTableExists(owner, "morvik_schema");
    if (!documentsThere) return documentsThere.error();
    auto filesThere = setupTableExists(owner, "storage_schema");
    if (!filesThere) return filesThere.error();
    if (*documentsThere && *filesThere) return upgradeDocuments(owner);
    // Opening each store as the owner makes its tables.
    if (auto documents = PostgresDocumentDatabase::open(settings_.ownerInfo); !documents) return documents.error();
    if (auto files =
            PostgresFileStorage::open(settings_.ownerInfo, PostgresCloudLayout(settings_.dataFolder).storageCache);
        !files)
        return files.error();
    writeLine_(QStringLiteral("Made the tables of the documents and the stored files"));
    return true;
}

// Compares the highest recorded version with the one this program expects. If 3 were recorded and
// 4 expected, 3 < 4 would start the upgrade; an equal or higher record answers false and the table
// is left alone.
PlatformResult<bool> PostgresCloudSetup::upgradeDocuments(PostgresConnection& owner) {
    auto older = setupQueryIsTrue(owner, "SELECT max(version) < $1::integer FROM morvik_schema",
                                  {QByteArray::number(PostgresDocumentDatabase::schemaVersion)});
    if (!older || !*older) return older;
    // Opening the store as its owner takes its steps; a rewrite of the table may take minutes.
    writeLine_(QStringLiteral("Upgrading the documents' table to schema %1 (rewritten once: this may take a while)")
                   .arg(PostgresDocumentDatabase::schemaVersion));
    // Only the effect of opening is wanted; the store is closed again as soon as the if statement
    // ends.
    if (auto documents = PostgresDocumentDatabase::open(settings_.ownerInfo); !documents) return documents.error();
    writeLine_(QStringLiteral("Upgraded the documents' table"));
    return true;
}

// Compares the SHA-256 of `script` with the digest recorded for `part`, and calls `install` when
// they differ or none is recorded. The text is only hashed here, so it has to be the text that
// `install` applies; otherwise a change to the one would go unnoticed through the other.
PlatformResult<bool> PostgresCloudSetup::installScript(PostgresConnection& owner, const char* part,
                                                       const QByteArray& script,
                                                       const std::function<PlatformResult<void>()>& install) {
    // Repeated at each call, so the digest query below finds its table whichever script comes
    // first.
    if (auto made = owner.runScript(setupDigestsSql); !made) return setupError(made.error());
    const QByteArray digest = QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex();
    // An error is passed on, an equal digest ends the step with false, and a different digest or
    // no row goes on to the installation.
    if (auto same = setupQueryIsTrue(owner, "SELECT digest = $2::text FROM morvik_cloud_setup WHERE part = $1::text",
                                     {QByteArray(part), digest});
        !same || *same)
        return same ? PlatformResult<bool>(false) : same.error();
    if (auto installed = install(); !installed) return installed.error();
    // Recorded only after the installation succeeded, so a failed one is tried again at the next
    // run. If this statement itself fails, the script is installed once more next time, so
    // `install` has to bear repeating. excluded.digest is the value offered by this insert, which
    // replaces the older one.
    auto recorded = owner.run("INSERT INTO morvik_cloud_setup (part, digest) VALUES ($1::text, $2::text) "
                              "ON CONFLICT (part) DO UPDATE SET digest = excluded.digest",
                              {QByteArray(part), digest});
    if (!recorded) return setupError(recorded.error());
    writeLine_(QStringLiteral("Installed the %1 of this version").arg(QString::fromLatin1(part)));
    return true;
}

PlatformResult<bool> PostgresCloudSetup::prepareGate(PostgresConnection& owner) {
    const QByteArray gate = postgresSignInGateRole.toUtf8();
    // The CASE asks about privileges only once the role is known to exist, because PostgreSQL
    // raises an error for an unknown role name. Ready means that the role exists, may use the
    // current schema and may execute the lookup function.
    auto ready = setupQueryIsTrue(
        owner,
        "SELECT CASE WHEN EXISTS (SELECT FROM pg_roles WHERE rolname = $1::text) THEN has_schema_privilege($1::text, "
        "current_schema(), 'USAGE') AND has_function_privilege($1::text, 'morvik_sign_in_lookup(text, text, text)', "
        "'EXECUTE') ELSE false END",
        {gate});
    if (!ready) return ready.error();
    // A ready gate is kept when no password is given or when the given one opens a connection. If
    // that connection fails, for whatever reason, the gate is set up again with the given
    // password. A gate that is not ready is always set up, which needs a password.
    const QString& password = settings_.gatePassword;
    // A gate that lets its password in is left as it is.
    if (*ready && (password.isEmpty() ||
                   PostgresConnection::open(PostgresLogin{settings_.ownerInfo, postgresSignInGateRole, password})))
        return false;
    // An empty password gets this far only when the gate is not ready; with a ready gate the
    // method has already returned.
    if (password.isEmpty())
        return PlatformError(errorCodes::failedPrecondition,
                             QStringLiteral("The sign-in gate's login role needs its password: set %1 to the "
                                            "password the desks are given")
                                 .arg(QString::fromLatin1(PostgresCloud::gatePasswordVariable)));
    if (auto installed = installPostgresSignInGate(settings_.ownerInfo, password); !installed) return installed.error();
    writeLine_(QStringLiteral("Set up the sign-in gate's login role %1").arg(postgresSignInGateRole));
    return true;
}

// A missing super user or an unloaded guard gives a warning and false, not an error, so that the
// remaining steps still run. Failed queries and a failed installation do end the run.
PlatformResult<bool> PostgresCloudSetup::prepareSignInGuard(PostgresConnection& owner) {
    // to_regprocedure gives null for an unknown function and expects a name with its argument
    // types, so the constant must be a full signature.
    auto there = setupQueryIsTrue(owner, "SELECT to_regprocedure($1::text) IS NOT NULL",
                                  {postgresSignInGuardLiftFunction.toUtf8()});
    if (!there) return there.error();
    if (*there) return false;
    // Only a super user reads which modules the server loaded, and makes a function of one.
    auto superUser = setupQueryIsTrue(owner, "SELECT rolsuper FROM pg_roles WHERE rolname = current_user");
    if (!superUser) return superUser.error();
    if (!*superUser) {
        writeLine_(QStringLiteral("Warning: the sign-in guard's lift function is made by a super user only: until "
                                  "one runs init, a password reset does not lift a lock-out (it ends by itself)"));
        return false;
    }
    auto preloaded = owner.run("SELECT current_setting('shared_preload_libraries')");
    if (!preloaded) return setupError(preloaded.error());
    // The module is passed on as the server's setting names it, path included, not as a bare name.
    const QString module = signInGuardEntry(preloaded->text(0, 0));
    if (module.isEmpty()) {
        writeLine_(QStringLiteral("Warning: the server has not loaded the sign-in guard (shared_preload_libraries), "
                                  "so failed sign-ins are not limited"));
        return false;
    }
    if (auto installed = installPostgresSignInGuard(settings_.ownerInfo, module); !installed) return installed.error();
    writeLine_(QStringLiteral("Made the sign-in guard's lift function"));
    return true;
}

// With true as its second argument, current_setting gives null for an unknown setting instead of
// failing. Without a guard max_failures is null and nothing is said. A guard that has no version
// setting counts as version 0 and is warned about when this version's number is higher. The answer
// is false even after a warning, since nothing was changed.
PlatformResult<bool> PostgresCloudSetup::checkSignInGuardVersion(PostgresConnection& owner) {
    // A guard of any version has its limits' settings; only this version's says which it is.
    auto earlier =
        setupQueryIsTrue(owner,
                         "SELECT current_setting('morvik_sign_in_guard.max_failures', true) IS NOT NULL "
                         "AND coalesce(current_setting($1::text, true)::integer, 0) < $2::integer",
                         {postgresSignInGuardVersionSetting.toUtf8(), QByteArray::number(postgresSignInGuardVersion)});
    if (!earlier) return earlier.error();
    if (*earlier)
        writeLine_(QStringLiteral("Warning: the server runs the sign-in guard of an earlier version: put this "
                                  "version's module in its place and restart the server; until then accounts, "
                                  "sessions and the gate may set their own passwords, and the gate's failed "
                                  "sign-ins are not limited"));
    return false;
}

PlatformResult<QStringList> PostgresCloudSetup::earlierVersionChanges(PostgresConnection& owner) {
    QStringList changes;
    // The first function without the second marks the earlier version. A new database has neither,
    // so it gets no notice.
    auto oneChannelPerScope = setupQueryIsTrue(owner, "SELECT to_regprocedure('morvik_change_channels()') IS NOT NULL "
                                                      "AND to_regprocedure('morvik_login_scopes(text, text)') IS NULL");
    if (!oneChannelPerScope) return oneChannelPerScope.error();
    if (*oneChannelPerScope)
        changes << QStringLiteral("Change notices now reach each signed-in login on channels of its own, which a "
                                  "former member cannot listen to: restart the desks that are running so that they "
                                  "hear other desks' changes");
    // The query below would fail without this table, so a database that lacks it ends here with
    // what was found so far.
    auto sessionsThere = setupTableExists(owner, "sessions");
    if (!sessionsThere) return sessionsThere.error();
    if (!*sessionsThere) return changes;
    // Counts the sessions whose login role is a direct member of their account's role. The joins
    // to pg_roles turn the stored names into the oids that pg_auth_members uses, and a session
    // whose roles no longer exist drops out.
    auto actingAsAccounts = owner.run(
        "SELECT count(*) FROM sessions JOIN pg_roles AS session_login ON session_login.rolname = sessions.role_name "
        "JOIN pg_roles AS account_login ON account_login.rolname = sessions.account_role "
        "JOIN pg_auth_members ON pg_auth_members.member = session_login.oid "
        "AND pg_auth_members.roleid = account_login.oid");
    if (!actingAsAccounts) return setupError(actingAsAccounts.error());
    if (const qint64 count = actingAsAccounts->integer(0, 0); count > 0)
        changes << QStringLiteral("%1 signed-in sessions no longer act as their accounts (a session could set its "
                                  "account's password); they stay signed in")
                       .arg(count);
    return changes;
}

// One account of any kind is enough to end this step; it does not look for an administrator among
// them.
PlatformResult<bool> PostgresCloudSetup::ensureInitialAdministrator(PostgresConnection& owner) {
    auto accounts = owner.run("SELECT count(*) FROM accounts");
    if (!accounts) return setupError(accounts.error());
    if (accounts->integer(0, 0) > 0) {
        writeLine_(QStringLiteral("The cloud already has accounts; no initial administrator is needed"));
        return false;
    }
    // CloudAdminTool supplies the account's details, and the callback is the part that writes the
    // account to PostgreSQL as the owner.
    auto created =
        CloudAdminTool::createInitialAdministrator(settings_.dataFolder, [this](const AdministeredAccount& account) {
            return PostgresAuthenticationService::createSuperAdministrator(settings_.ownerInfo, account);
        });
    if (!created) return created.error();
    writeLine_(QStringLiteral("Created the super administrator %1; its password is in %2 (readable by you only)")
                   .arg(*created, CloudAdminTool::initialPasswordFile(settings_.dataFolder)));
    return true;
}

// cleanPath removes a doubled separator: "/srv/cloud/" gives "/srv/cloud//cloud-secrets.key",
// which becomes "/srv/cloud/cloud-secrets.key".
QString PostgresCloudSetup::secretsKeyFile(const QString& dataFolder) {
    return QDir::cleanPath(dataFolder + QStringLiteral("/cloud-secrets.key"));
}

// Works on the data folder alone and needs no connection. A key in use must not be replaced,
// because what was sealed under it cannot be opened with another; false from createKeyFile means
// that none was written, and the step ends without a message.
PlatformResult<bool> PostgresCloudSetup::ensureSecretsKey() {
    const QString file = secretsKeyFile(settings_.dataFolder);
    auto made = SodiumSecretSealer::createKeyFile(file);
    if (!made) return made.error();
    if (!*made) return false;
    writeLine_(QStringLiteral("Wrote the key that seals the schools' provider keys to %1 (readable by you only); give "
                              "each desk a copy, readable by its user only, named by %2")
                   .arg(file, QString::fromLatin1(PostgresCloud::secretsKeyVariable)));
    return true;
}

} // namespace morvik
