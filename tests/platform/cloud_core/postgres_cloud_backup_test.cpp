#include "cloud_core/cloud_admin_tool.h"
#include "cloud_core/cloud_location.h"
#include "cloud_core/postgres_cloud.h"
#include "cloud_core/postgres_cloud_setup.h"
#include "document_database/postgres_connection.h"

#include "app/shell/tenant_access_rule_table.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/platform_result_code.h"
#include "support/postgres_test_server.h"
#include "support/scoped_environment_variable.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace morvik::testing {
namespace {

// The gate's role is the shared test server's, which every suite of this program gives this password.
const QString backupGatePassword = QStringLiteral("gate-of-the-assembly-tests");
const QString backupTeacherPassword = QStringLiteral("Correct-Horse-7");

// A desk of a shared cloud on one server's database, as the program opens it.
struct BackupDesk {
    PostgresCloudPlugins plugins;
    Authentication* auth = nullptr;
    std::optional<DocumentDatabase> database;

    BackupDesk(const PostgresTestServer& server, const QString& databaseName, const QString& folder) {
        auto location = CloudLocation::fromSetting(
            QStringLiteral("postgresql://127.0.0.1:%1/%2").arg(server.port()).arg(databaseName));
        EXPECT_TRUE(location) << location.error().message().toStdString();
        if (!location) return;
        plugins = createPostgresCloudPlugins(*location, folder, {[](const QString&) {}, backupGatePassword});
        plugins.documents->setTenantAccessRules(tenantAccessRuleTable());
        EXPECT_EQ(codeOf(plugins.cloud->initialize()), "ok");
        auth = *plugins.authentication->instance();
        database = *plugins.documents->database();
    }
};

// What a restore must bring back, as the database's owner sees it: one text per case.
struct BackupCheck {
    const char* name;
    const char* sql;
};

const std::vector<BackupCheck> backupChecks{
    {"every document", "SELECT md5(string_agg(d::text, ',' ORDER BY d::text)) FROM documents d"},
    {"every stored file's record", "SELECT count(*) FROM storage_schema"},
    {"every account", "SELECT string_agg(a.role_name || ':' || a.email || ':' || a.disabled, ',' ORDER BY a.email) "
                      "FROM accounts a"},
    {"the accounts' schools and roles", "SELECT md5(string_agg(r::text, ',' ORDER BY r::text)) FROM account_roles r"},
    {"the accounts' login roles",
     "SELECT string_agg(rolname || ':' || rolcanlogin || ':' || pg_has_role(rolname, 'morvik_member', 'MEMBER'), ',' "
     "ORDER BY rolname) FROM pg_roles WHERE rolname IN (SELECT role_name FROM accounts)"},
    {"every row security policy", "SELECT md5(string_agg(p::text, ',' ORDER BY p::text)) FROM pg_policies p"},
    {"the functions, their owners and who may call them",
     "SELECT md5(string_agg(proname || ':' || pg_get_userbyid(proowner) || ':' || coalesce(proacl, acldefault('f', "
     "proowner))::text, ',' "
     "ORDER BY proname, proargtypes::text)) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace"},
    // A table's grants that equal its owner's defaults are kept as none by the restore, which means the same.
    {"the tables' grants", "SELECT md5(string_agg(relname || ':' || coalesce(relacl, acldefault('r', relowner))::text "
                           "|| ':' || relrowsecurity, ',' ORDER BY "
                           "relname)) FROM pg_class WHERE relnamespace = current_schema()::regnamespace"},
};

QStringList backupCheckValues(const QString& ownerInfo) {
    QStringList values;
    auto owner = PostgresConnection::open(ownerInfo);
    EXPECT_TRUE(owner) << owner.error().message.toStdString();
    if (!owner) return values;
    for (const BackupCheck& check : backupChecks) {
        auto rows = (*owner)->run(check.sql);
        EXPECT_TRUE(rows) << check.name << ": " << rows.error().message.toStdString();
        values << (rows ? rows->text(0, 0) : QString());
    }
    return values;
}

// The lines of a client program's log that report an error.
QStringList backupErrorLines(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("no log ") + log};
    QStringList errors;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.contains(QStringLiteral("ERROR")) || line.contains(QStringLiteral("error"))) errors << line;
    return errors;
}

// The school's database moves to an empty server the way the README gives: as a super user, the
// server's roles with pg_dumpall --roles-only and the database with pg_dump; on the new server the
// roles first, then the database made for its owner, then pg_restore. Restoring as the owner alone
// cannot work: the accounts' login roles and the provisioning role live outside the database.
TEST(PostgresCloudServerBackup, TheRolesThenTheDatabaseBringASchoolToAnEmptyServer) {
    PostgresTestServer& source = PostgresTestServer::shared();
    if (!source.isRunning()) {
        skipWithoutPostgresServer(source.failure());
        return;
    }
    const std::unique_ptr<PostgresTestServer> target = PostgresTestServer::startAnother();
    ASSERT_TRUE(target->isRunning()) << target->failure().toStdString();

    // A school's database and its owner, as the README makes them: the names are made here, never given.
    const QString name = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString owner = QStringLiteral("school_owner_") + name;
    const QString databaseName = QStringLiteral("school_") + name;
    const QString ownerPassword = QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_EQ(source.runAsSuperUser(
                  QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'").arg(owner, ownerPassword).toUtf8()),
              QString());
    ASSERT_EQ(source.runAsSuperUser(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(databaseName, owner).toUtf8()),
              QString());
    const auto ownerInfoOn = [&](const PostgresTestServer& server) {
        return server.connectionInfo(databaseName, owner) + QStringLiteral(" password=") + ownerPassword;
    };
    const QString adminEmail = QStringLiteral("admin@%1.test").arg(databaseName);
    const QString teacherEmail = QStringLiteral("teacher@%1.test").arg(databaseName);
    ScopedEnvironmentVariable adminEmailSetting(CloudAdminTool::adminEmailVariable.toLatin1().constData(), adminEmail);
    TemporaryFolder ownersFolder;
    QStringList setupLines;
    const auto init = [&](const QString& connectionInfo) {
        setupLines.clear();
        PostgresCloudSetup setup({connectionInfo, tenantAccessRuleTable(), backupGatePassword, ownersFolder.path()},
                                 [&setupLines](const QString& line) { setupLines << line; });
        return setup.run();
    };
    ASSERT_EQ(codeOf(init(ownerInfoOn(source))), "ok") << setupLines.join(u'\n').toStdString();
    // As the README has it, a super user runs init once for the sign-in guard's lift function (a C function
    // of the module's path, which the new server finds at the same path).
    if (!PostgresTestServer::signInGuardModule().isEmpty()) {
        ASSERT_EQ(codeOf(init(source.connectionInfo(databaseName, PostgresTestServer::superUser))), "ok");
        EXPECT_TRUE(setupLines.contains(QStringLiteral("Made the sign-in guard's lift function")))
            << setupLines.join(u'\n').toStdString();
    }
    const QString adminPassword =
        QString::fromUtf8(ownersFolder.read(QStringLiteral("initial-admin-password"))).trimmed();

    {
        TemporaryFolder folder;
        BackupDesk desk(source, databaseName, folder.path());
        ASSERT_TRUE(desk.auth && desk.database);
        ASSERT_EQ(codeOf(desk.auth->signInWithEmailAndPassword(adminEmail, adminPassword)), "ok");
        for (const auto& [path, data] : std::vector<std::pair<QString, DocumentMap>>{
                 {"schools/school-a", {{"schoolCode", "ALPHA"}, {"name", "Alpha School"}}},
                 {"students/s-a", {{"schoolId", "school-a"}, {"name", "Asha"}}},
                 {"students/s-b", {{"schoolId", "school-b"}, {"name", "Bela"}}},
             })
            ASSERT_EQ(codeOf(desk.database->documentAt(path).set(data)), "ok") << path.toStdString();
        auto teacher = desk.auth->createAdministeredAccount({{},
                                                             teacherEmail,
                                                             backupTeacherPassword,
                                                             QStringLiteral("teacher"),
                                                             QStringLiteral("school-a"),
                                                             QStringLiteral("Tara"),
                                                             QStringLiteral("Test"),
                                                             false});
        ASSERT_TRUE(teacher) << teacher.error().message().toStdString();
    }
    const QStringList before = backupCheckValues(ownerInfoOn(source));

    TemporaryFolder backup;
    const QString roles = backup.filePath(QStringLiteral("roles.sql"));
    const QString dump = backup.filePath(QStringLiteral("school.dump"));
    const QString log = backup.filePath(QStringLiteral("steps.log"));
    const auto serverOptions = [](const PostgresTestServer& server) {
        return QStringList{QStringLiteral("--host=127.0.0.1"), QStringLiteral("--port=%1").arg(server.port()),
                           QStringLiteral("--username=") + PostgresTestServer::superUser};
    };
    ASSERT_EQ(PostgresTestServer::runClientProgram(
                  QStringLiteral("pg_dumpall"),
                  serverOptions(source) << QStringLiteral("--roles-only") << QStringLiteral("--file=") + roles, log),
              0)
        << backupErrorLines(log).join(u'\n').toStdString();
    ASSERT_EQ(PostgresTestServer::runClientProgram(QStringLiteral("pg_dump"),
                                                   serverOptions(source)
                                                       << QStringLiteral("--format=custom")
                                                       << QStringLiteral("--file=") + dump << databaseName,
                                                   log),
              0)
        << backupErrorLines(log).join(u'\n').toStdString();
    ASSERT_EQ(backupErrorLines(log), QStringList());

    // The roles: the one error psql reports is the super user's own role, which every server has.
    ASSERT_EQ(PostgresTestServer::runClientProgram(
                  QStringLiteral("psql"),
                  serverOptions(*target) << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet")
                                         << QStringLiteral("--dbname=postgres") << QStringLiteral("--file=") + roles,
                  log),
              0);
    const QStringList roleErrors = backupErrorLines(log);
    ASSERT_EQ(roleErrors.size(), 1) << roleErrors.join(u'\n').toStdString();
    EXPECT_TRUE(roleErrors.first().endsWith(
        QStringLiteral("ERROR:  role \"%1\" already exists").arg(PostgresTestServer::superUser)))
        << roleErrors.first().toStdString();
    ASSERT_EQ(PostgresTestServer::runClientProgram(
                  QStringLiteral("createdb"),
                  serverOptions(*target) << QStringLiteral("--owner=") + owner << databaseName, log),
              0);
    const QString restoreLog = backup.filePath(QStringLiteral("restore.log"));
    EXPECT_EQ(PostgresTestServer::runClientProgram(QStringLiteral("pg_restore"),
                                                   serverOptions(*target)
                                                       << QStringLiteral("--exit-on-error")
                                                       << QStringLiteral("--dbname=") + databaseName << dump,
                                                   restoreLog),
              0)
        << backupErrorLines(restoreLog).join(u'\n').toStdString();
    EXPECT_EQ(backupErrorLines(restoreLog), QStringList());

    const QStringList after = backupCheckValues(ownerInfoOn(*target));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype check = 0; check < before.size(); ++check) {
        SCOPED_TRACE(backupChecks[static_cast<size_t>(check)].name);
        EXPECT_FALSE(before[check].isEmpty());
        EXPECT_EQ(after[check], before[check]);
    }

    // init finds the restored database prepared as it left it.
    ASSERT_EQ(codeOf(init(ownerInfoOn(*target))), "ok") << setupLines.join(u'\n').toStdString();
    EXPECT_EQ(setupLines.last(), "The database was prepared already; nothing was changed")
        << setupLines.join(u'\n').toStdString();

    // A desk of the new server signs the school's teacher in through the gate and reads as before.
    TemporaryFolder folder;
    BackupDesk desk(*target, databaseName, folder.path());
    ASSERT_TRUE(desk.auth && desk.database);
    ASSERT_EQ(codeOf(desk.auth->signInWithEmailAndPassword(teacherEmail, backupTeacherPassword)), "ok");
    EXPECT_EQ(desk.database->caller().schoolId, "school-a");
    auto own = desk.database->collection("students").whereEqualTo("schoolId", "school-a").get();
    ASSERT_EQ(codeOf(own), "ok");
    EXPECT_EQ(idsOf(*own), QStringList{"s-a"});
    auto other = desk.database->documentAt("students/s-b").get();
    ASSERT_EQ(codeOf(other), "ok");
    EXPECT_FALSE(other->exists());
}

} // namespace
} // namespace morvik::testing
