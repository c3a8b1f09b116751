#pragma once

#include "cloud_core/console_line.h"
#include "morvik/platform/platform_result.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace morvik {

class PostgresConnection;

// What `morvik-cloud init` prepares on a PostgreSQL database for a school's shared cloud, connected as
// the database's owner (a role that may create roles):
//   - the documents, the stored files and the accounts with their functions;
//   - the row security generated from the application's rules table (made again when the table of
//     this version differs from the one installed: a digest of each script is kept in the store);
//   - the sign-in gate's login role, with the password the desks are given;
//   - the sign-in guard's lift function, when the server has loaded the guard (a super user's work:
//     another owner is told, and the rest goes on); a guard of an earlier version is named;
//   - the first super administrator, when there is no account: MORVIK_ADMIN_EMAIL (default
//     admin@morvik.local), a generated password written once to <data folder>/initial-admin-password,
//     readable by its owner alone, and changed at the first sign-in;
//   - the key the schools' provider keys are sealed under, written once to <data folder>/cloud-secrets.key,
//     readable by its owner alone; the server never holds it, each desk is given a copy.
// Each step leaves what is there as it is, so a second run changes nothing and says so. On a database an
// earlier version prepared it says what this version's scripts change for the running desks.
class PostgresCloudSetup {
public:
    struct Settings {
        QString ownerInfo; // the database, as its owner (a libpq connection string)
        TenantAccessRuleTable rules;
        // The gate's password; empty: a gate that exists stays as it is, and none can be made.
        QString gatePassword;
        // The initial administrator's password file goes here.
        QString dataFolder;
    };

    PostgresCloudSetup(Settings settings, ConsoleLineWriter writeLine);

    // Runs every step; the first failure ends it.
    PlatformResult<void> run();
    // Whether init has installed the row security and the accounts' functions in the database.
    static PlatformResult<bool> isPrepared(const QString& ownerInfo);
    // Where init writes the sealing key of the provider keys.
    static QString secretsKeyFile(const QString& dataFolder);

private:
    PlatformResult<bool> prepareStores(PostgresConnection& owner);
    // Brings a documents' table of an older schema to this version's.
    PlatformResult<bool> upgradeDocuments(PostgresConnection& owner);
    PlatformResult<bool> installScript(PostgresConnection& owner, const char* part, const QByteArray& script,
                                       const std::function<PlatformResult<void>()>& install);
    PlatformResult<bool> prepareGate(PostgresConnection& owner);
    PlatformResult<bool> prepareSignInGuard(PostgresConnection& owner);
    // Warns of a loaded sign-in guard of an earlier version.
    PlatformResult<bool> checkSignInGuardVersion(PostgresConnection& owner);
    // What the scripts of this version change on a database of an earlier one, to say once they ran.
    PlatformResult<QStringList> earlierVersionChanges(PostgresConnection& owner);
    PlatformResult<bool> ensureInitialAdministrator(PostgresConnection& owner);
    PlatformResult<bool> ensureSecretsKey();

    Settings settings_;
    ConsoleLineWriter writeLine_;
};

} // namespace morvik
