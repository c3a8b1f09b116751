/*
 * Checks on a live PostgreSQL server that the store's roles, grants and row policies hold when a
 * login sends its own SQL instead of going through the program. The fixture prepares a store for
 * each test, makes accounts through the authentication service and keeps one connection string per
 * caller in a map. Many tests hand a table of statements to one helper, which runs each through
 * psql and expects a given SQLSTATE; they then read the tables over the owner's connection to see
 * that nothing changed. Others compare what different logins read, or which of them are notified
 * after a write.
 */
#include "auth/postgres_accounts_schema.h"
#include "auth/postgres_authentication_service.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_database.h"
#include "document_database/postgres_row_security.h"
#include "secrets/sodium_secret_sealer.h"

#include "app/shell/tenant_access_rule_table.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/platform_result_code.h"
#include "support/postgres_test_server.h"
#include "support/psql_run.h"
#include "support/temporary_folder.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace morvik::testing {
namespace {

// Shared by all the accounts the fixture makes, so a connection string can be built from an
// account's name alone.
const QString attackPassword = QStringLiteral("Correct-Horse-7");
// An SQL literal with its quotes included, which createAccountSql splices in where the function
// takes a password verifier. No test signs in to an account made with it.
const char* const attackVerifier = "'SCRAM-SHA-256$4096:c2FsdA==$a2V5:a2V5'";

// A store with the application's rules, its accounts and the sign-in gate on the test server, and
// accounts made as the program makes them: a super administrator ("root"), an administrator, a
// teacher, an accountant, a parent and a student of school A, and a teacher of school B. Each logs in
// with psql as an attacker would, with the account's own role and password; so do a session of the
// super administrator ("root-session") and of school A's teacher ("teacher-a-session"), and the gate.
class PostgresServerAttacks : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<QString> info = freshPostgresStore();
        // No store is acceptable when the helper has marked the test as skipped; otherwise it is a
        // failure. The return below is still needed, because a skip inside the helper does not
        // leave SetUp.
        ASSERT_TRUE(info || IsSkipped());
        if (!info) return;
        ownerInfo_ = *info;
        auto documents = PostgresDocumentDatabase::open(ownerInfo_);
        ASSERT_TRUE(documents) << documents.error().message().toStdString();
        // Opened with the owner's login and kept for the tests, which use it to write documents of
        // either school. It is shared because each test wraps it in a DocumentDatabase of its own.
        documents_ = std::shared_ptr<PostgresDocumentDatabase>(std::move(*documents));
        ASSERT_EQ(codeOf(installPostgresRowSecurity(ownerInfo_, tenantAccessRuleTable())), "ok");
        ASSERT_EQ(codeOf(installPostgresAccounts(ownerInfo_)), "ok");
        // The Id128 form is 32 hex digits without braces or hyphens, so the password can stand
        // unquoted in a connection string.
        gatePassword_ = QUuid::createUuid().toString(QUuid::Id128);
        ASSERT_EQ(codeOf(installPostgresSignInGate(ownerInfo_, gatePassword_)), "ok");
        auto owner = PostgresConnection::open(ownerInfo_);
        ASSERT_TRUE(owner) << owner.error().message.toStdString();
        owner_ = std::move(*owner);
        // Must be read before the first account is made: the email addresses, and through them the
        // account role names, are built from it, as are the connection strings.
        schema_ = owner_->run("SELECT current_schema()").value().text(0, 0);
        logins_["gate"] =
            PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, postgresSignInGateRole, schema_) +
            " password=" + gatePassword_;

        service_ = std::make_unique<PostgresAuthenticationService>(ownerInfo_);
        // Made with the owner's login, since there is no administrator yet whose token could
        // authorise it. The accounts below are made with root's token instead.
        auto rootUid = PostgresAuthenticationService::createSuperAdministrator(
            ownerInfo_, {{}, email("root"), attackPassword, {}, {}, QStringLiteral("Root"), {}, false});
        ASSERT_TRUE(rootUid) << rootUid.error().message().toStdString();
        uids_["root"] = *rootUid;
        auto root = service_->signIn(email("root"), attackPassword);
        ASSERT_TRUE(root) << root.error().message().toStdString();
        rootToken_ = root->token;
        logins_["root"] = accountLogin("root");
        // Name, role and school of each account. The name also gives the email address, serves as
        // the display name and is the key in uids_ and logins_.
        for (const auto& [name, role, school] : std::vector<std::tuple<QString, QString, QString>>{
                 {"admin-a", "schooladmin", "school-a"},
                 {"teacher-a", "teacher", "school-a"},
                 {"accountant-a", "accountant", "school-a"},
                 {"parent-a", "parent", "school-a"},
                 {"student-a", "student", "school-a"},
                 {"teacher-b", "teacher", "school-b"},
             }) {
            auto uid = service_->createAdministeredAccount(rootToken_,
                                                           {{}, email(name), attackPassword, role, school, name, {}});
            ASSERT_TRUE(uid) << name.toStdString() << ": " << uid.error().message().toStdString();
            uids_[name] = *uid;
            logins_[name] = accountLogin(name);
        }
        logins_["root-session"] = sessionLoginOf(rootToken_);
        auto teacher = service_->signIn(email("teacher-a"), attackPassword);
        ASSERT_TRUE(teacher) << teacher.error().message().toStdString();
        logins_["teacher-a-session"] = sessionLoginOf(teacher->token);
    }

    // Turns a sign-in token into the connection string of that session's own database user. A
    // failure is recorded with EXPECT and gives an empty string, because ASSERT can be used only
    // in functions that return void.
    QString sessionLoginOf(const QString& token) const {
        auto login = service_->sessionLogin(token);
        EXPECT_TRUE(login);
        return login ? PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, login->user, schema_) +
                           " password=" + login->password
                     : QString();
    }

    // The notices `listener` has been handed, one payload each.
    static QStringList heardBy(PostgresConnection& listener) {
        // Two round trips: the server hands a notification over before it reads the second.
        for (int trip = 0; trip < 2; ++trip)
            EXPECT_TRUE(listener.run("SELECT 1"));
        // Taken rather than looked at: the listening tests call this again after each write and
        // count just the notices that came since.
        auto notifications = listener.takeNotifications();
        EXPECT_TRUE(notifications);
        // A notice with an empty payload gives a list of one empty string, while silence gives an
        // empty list. The listening tests depend on that difference.
        QStringList heard;
        if (notifications)
            for (const auto& notification : *notifications)
                heard << notification.payload;
        return heard;
    }

    // PostgreSQL roles belong to the whole server and not to one schema. With the schema in the
    // address, the accounts of two stores have different addresses to derive their role names
    // from.
    QString email(const QString& name) const { return name + QLatin1Char('@') + schema_ + QStringLiteral(".test"); }

    // Holds the password the account was made with. An entry kept in logins_ is not renewed when a
    // test changes that password.
    QString accountLogin(const QString& name) const {
        return PostgresTestServer::shared().connectionInfo(PostgresTestServer::database,
                                                           postgresAccountRoleName(email(name)), schema_) +
               " password=" + attackPassword;
    }

    QString roleOf(const QString& name) const { return postgresAccountRoleName(email(name)); }

    // Runs over the owner's connection and not a caller's, to check the outcome apart from the
    // login being tested. A failed statement is recorded and the test goes on with empty rows.
    PostgresRows sql(const QByteArray& statement, const std::vector<PostgresParameter>& parameters = {}) const {
        auto rows = owner_->run(statement.constData(), parameters);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? *rows : PostgresRows();
    }

    // The school of the profile users/<uid> as the owner finds it; "none" without a profile.
    QString profileSchool(const QString& uid) const {
        // The coalesce keeps two cases apart: a profile without a school gives an empty text, and
        // a missing profile gives "none".
        auto rows = owner_->run("SELECT coalesce(school_id, '') FROM documents WHERE collection_path = 'users' "
                                "AND id = $1::text",
                                {uid.toUtf8()});
        EXPECT_TRUE(rows);
        return rows && rows->size() ? rows->text(0, 0) : QStringLiteral("none");
    }

    // Joins the call as text for psql, which is given no parameters. The role comes with its own
    // quotes, so that a test can pass an escape string such as E'\\tsuperadmin'; the other values
    // are put between quotes as they are and must not contain one.
    QByteArray createAccountSql(const QString& name, const QString& uid, const QByteArray& roleLiteral,
                                const QString& school) const {
        return "SELECT morvik_admin_create_account('" + email(name).toUtf8() + "', '" + uid.toUtf8() + "', " +
               attackVerifier + ", " + roleLiteral + ", '" + school.toUtf8() + "', '', '', false)";
    }

    QString ownerInfo_;
    QString gatePassword_;
    QString schema_;
    std::shared_ptr<PostgresDocumentDatabase> documents_;
    std::unique_ptr<PostgresConnection> owner_;
    std::unique_ptr<PostgresAuthenticationService> service_;
    QString rootToken_;
    // User ids by account name. The gate and the two sessions have an entry in logins_ but none
    // here.
    std::map<QString, QString> uids_;
    std::map<QString, QString> logins_;
};

// A statement an attacker types into psql, and the SQLSTATE the server refuses it with.
struct ServerAttackCase {
    const char* name;
    // A key of the logins map; a name that is not in it makes at() throw.
    const char* caller;
    QByteArray sql;
    // 42501 is PostgreSQL's insufficient_privilege. MVA07, expected where a role text is refused,
    // is not one of the server's own codes. Comparing the state matters because a misspelt
    // statement would fail too, but with another one.
    const char* sqlState;
};

// Gives each statement a psql run of its own, so that no role, temporary table or open transaction
// carries over to the next case. Both the exit code and the error text are checked.
void expectRefused(const std::map<QString, QString>& logins, const std::vector<ServerAttackCase>& cases) {
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto run = runPsql(logins.at(QString::fromUtf8(each.caller)), QString::fromUtf8(each.sql));
        // A skip returns from this function alone; the test that called it goes on with its next
        // step.
        if (!run) GTEST_SKIP() << "no psql in " << PostgresTestServer::binaries.toStdString();
        EXPECT_NE(run->exitCode, 0) << run->output.toStdString();
        // psql prints the SQLSTATE right after "ERROR:" only at a verbosity that includes it, so
        // runPsql has to run it that way for this text to be found.
        EXPECT_TRUE(run->error.contains(QStringLiteral("ERROR:  %1:").arg(QString::fromLatin1(each.sqlState))))
            << run->error.toStdString();
    }
}

// Tries the statements first and then reads the catalogs, so that a membership none of the
// statements happened to use would show as well. The password reset at the end is the counterpart:
// the same administrator still gets it done through the service.
TEST_F(PostgresServerAttacks, ASuperAdministratorsLoginHoldsNoPowerOverTheServer) {
    const QByteArray gate = quotedPostgresIdentifier(postgresSignInGateRole);
    const QByteArray other = quotedPostgresIdentifier(roleOf("admin-a"));
    const QByteArray self = quotedPostgresIdentifier(roleOf("root"));
    // In PostgreSQL, creating or altering another role takes CREATEROLE, granting a role takes the
    // admin option on it, SET ROLE takes membership, and COPY with PROGRAM takes
    // pg_execute_server_program or a superuser. The cases go through these one by one.
    expectRefused(logins_, {
                               {"a new login", "root", "CREATE ROLE " + schema_.toUtf8() + "_evil LOGIN", "42501"},
                               {"the server's programs", "root", "GRANT pg_execute_server_program TO " + self, "42501"},
                               {"another role's membership", "root", "GRANT morvik_member TO " + gate, "42501"},
                               {"the gate's password", "root", "ALTER ROLE " + gate + " PASSWORD 'x'", "42501"},
                               {"another account's login", "root", "ALTER ROLE " + other + " NOLOGIN", "42501"},
                               {"the provisioning role", "root", "SET ROLE morvik_provisioner", "42501"},
                               {"a shell command", "root",
                                "CREATE TEMP TABLE shell (line text); COPY shell FROM PROGRAM 'id'", "42501"},
                               {"a school administrator's new login", "admin-a", "CREATE ROLE evil_a LOGIN", "42501"},
                               {"a teacher's shell command", "teacher-a", "COPY (SELECT 1) TO PROGRAM 'true'", "42501"},
                           });

    // No account's role (nor a session's) is a member of a role that creates roles or passes them on.
    EXPECT_EQ(sql("SELECT count(*) FROM account_roles, pg_roles WHERE pg_has_role(account_roles.role_name, "
                  "pg_roles.oid, 'MEMBER') AND (pg_roles.rolcreaterole OR pg_roles.rolsuper)")
                  .integer(0, 0),
              0);
    // The query above also follows indirect memberships, through pg_has_role. This one reads the
    // rows where an account's role is itself the member, and counts those with the admin option,
    // which would let it grant the role to others.
    EXPECT_EQ(sql("SELECT count(*) FROM pg_auth_members JOIN pg_roles ON pg_roles.oid = pg_auth_members.member "
                  "WHERE pg_auth_members.admin_option AND pg_roles.rolname IN (SELECT role_name FROM account_roles)")
                  .integer(0, 0),
              0);
    // What the functions do as their owner still works for the super administrator.
    EXPECT_EQ(codeOf(service_->resetPasswordAsAdministrator(rootToken_, uids_.at("teacher-a"), "Fresh-Start-2026")),
              "ok");
}

TEST_F(PostgresServerAttacks, InstallingAgainTakesTheProvisioningRoleFromAnAccount) {
    // Granted first so that SET ROLE would work. The refusal below then shows that installing
    // again takes the membership away, and not merely that none was ever given.
    sql("GRANT morvik_provisioner TO " + quotedPostgresIdentifier(roleOf("root")));
    ASSERT_EQ(codeOf(installPostgresAccounts(ownerInfo_)), "ok");
    expectRefused(logins_, {{"the provisioning role", "root", "SET ROLE morvik_provisioner", "42501"}});
}

// An account is tied to the document users/<uid>, so making an account with the uid of an existing
// profile would take that profile over. The test tries this with profiles of another school, of
// the platform and of a living account, and then reads the schools back.
TEST_F(PostgresServerAttacks, AProfileStaysInItsSchool) {
    DocumentDatabase documents(documents_);
    // Profiles without an account, one of each school (as a deleted account's once were).
    ASSERT_TRUE(documents.documentAt("users/u-left-b").set({{"schoolId", "school-b"}, {"role", "teacher"}}));
    ASSERT_TRUE(documents.documentAt("users/u-left-a").set({{"schoolId", "school-a"}, {"role", "teacher"}}));
    // Without a schoolId, so profileSchool gives an empty text for it, which below also proves
    // that the profile is still there.
    ASSERT_TRUE(documents.documentAt("users/u-left-root").set({{"role", "superadmin"}}));

    // Each call asks for an account in school-a, the caller's own school. That leaves the uid as
    // the reason for refusing the first three, and the caller's role for the last two, whose uid
    // has no profile at all.
    expectRefused(logins_, {
                               {"another school's profile", "admin-a",
                                createAccountSql("thief", "u-left-b", "'teacher'", "school-a"), "42501"},
                               {"the platform's profile", "admin-a",
                                createAccountSql("thief", "u-left-root", "'teacher'", "school-a"), "42501"},
                               {"a profile with an account", "admin-a",
                                createAccountSql("thief", uids_.at("teacher-b"), "'teacher'", "school-a"), "42501"},
                               {"a teacher makes no account", "teacher-a",
                                createAccountSql("thief", "u-new", "'teacher'", "school-a"), "42501"},
                               {"a parent neither", "parent-a",
                                createAccountSql("thief", "u-new", "'parent'", "school-a"), "42501"},
                           });
    EXPECT_EQ(profileSchool("u-left-b"), "school-b");
    EXPECT_EQ(profileSchool("u-left-root"), "");

    // The same caller and the same kind of call as in the refused cases, but with a profile of
    // school-a. That it succeeds shows that those were refused for the profile's school and not
    // for a mistake in the statement.
    const auto made =
        runPsql(logins_.at("admin-a"), QString::fromUtf8(createAccountSql("own", "u-left-a", "'teacher'", "school-a")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->exitCode, 0) << "a profile of the caller's own school: " << made->error.toStdString();
    // The uid is given here to reuse the profile left in school-b; SetUp leaves it empty and takes
    // the uid that comes back.
    EXPECT_EQ(codeOf(service_->createAdministeredAccount(
                  rootToken_, {"u-left-b", email("back"), attackPassword, "teacher", "school-b", {}, {}})),
              "ok")
        << "the super administrator may";

    ASSERT_EQ(codeOf(service_->deleteAccountAsAdministrator(rootToken_, uids_.at("teacher-b"))), "ok");
    EXPECT_EQ(profileSchool(uids_.at("teacher-b")), "none") << "a deleted account leaves no profile";
}

// A role that differs from the stored spelling by a tab, a capital or a trailing space is refused,
// not tidied into the known one. Root is refused as well, so the rule concerns the text and not
// the caller's power.
TEST_F(PostgresServerAttacks, ARoleTextIsWrittenOnlyAsStored) {
    // The doubled backslash reaches the server as \t inside an E'' string, which PostgreSQL reads
    // as a tab. The direct UPDATE fails earlier, for want of a table privilege, hence its
    // different state.
    expectRefused(logins_, {
                               {"a tabbed super administrator", "admin-a",
                                createAccountSql("tab", "u-tab", "E'\\tsuperadmin'", "school-a"), "MVA07"},
                               {"a role in another spelling", "admin-a",
                                createAccountSql("spelt", "u-spelt", "'School_Admin '", "school-a"), "MVA07"},
                               {"nor for the super administrator", "root",
                                createAccountSql("spelt", "u-spelt", "'Teacher'", "school-a"), "MVA07"},
                               {"nor written past the functions", "admin-a",
                                "UPDATE account_roles SET app_role = E'\\tsuperadmin'", "42501"},
                           });
    // The same kind of text sent through the service, this time with a real tab character in the
    // string. It must come back as the service's own error code.
    for (const QString& role : {QStringLiteral("\tsuperadmin"), QStringLiteral("School_Admin ")})
        EXPECT_EQ(codeOf(service_->createAdministeredAccount(
                      rootToken_, {{}, email("desk"), attackPassword, role, "school-a", {}, {}})),
                  authErrorCodes::invalidRole)
            << role.toStdString();
    // Covers both routes: tab@ and spelt@ were tried in SQL, desk@ through the service. A refused
    // call must not leave an account row behind.
    EXPECT_EQ(sql("SELECT count(*) FROM accounts WHERE email LIKE 'tab@%' OR email LIKE 'spelt@%' OR "
                  "email LIKE 'desk@%'")
                  .integer(0, 0),
              0);
}

// Under the server's row security another school's row is invisible: a read of many ids by a member's
// own login sees each document as that document's own read does.
TEST_F(PostgresServerAttacks, AReadOfManyIdsSeesWhatEachReadSees) {
    DocumentDatabase documents(documents_);
    ASSERT_TRUE(documents.documentAt("students/st-a1").set({{"schoolId", "school-a"}, {"name", "Asha"}}));
    ASSERT_TRUE(documents.documentAt("students/st-a2").set({{"schoolId", "school-a"}, {"name", "Chetan"}}));
    ASSERT_TRUE(documents.documentAt("students/st-b1").set({{"schoolId", "school-b"}, {"name", "Bilal"}}));
    // The owner's string is passed with the teacher's role and password beside it, so these reads
    // run under the teacher's row policies and not as the owner.
    auto login = PostgresDocumentDatabase::open(PostgresLogin{ownerInfo_, roleOf("teacher-a"), attackPassword});
    ASSERT_TRUE(login) << login.error().message().toStdString();
    const CollectionReference students = DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend>(std::move(*login)),
                                                          CallerIdentity{uids_.at("teacher-a"), "teacher", "school-a"})
                                             .collection("students");
    // One's own, another school's, a missing one, and one's own again. Results are matched to ids
    // by position, so if a hidden row were dropped instead of keeping its place, st-a2 would land
    // at the wrong index.
    const QStringList ids{"st-a1", "st-b1", "ghost", "st-a2"};
    const auto many = students.getAll(ids);
    ASSERT_TRUE(many) << many.error().message().toStdString();
    ASSERT_EQ(many->size(), static_cast<std::size_t>(ids.size()));
    QStringList seen;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const PlatformResult<DocumentSnapshot>& read = (*many)[static_cast<std::size_t>(i)];
        const auto single = students.doc(ids[i]).get();
        ASSERT_EQ(codeOf(read), codeOf(single)) << ids[i].toStdString();
        // Both reads ended with the same code, so when this one failed there is no snapshot on
        // either side to compare.
        if (!read) continue;
        EXPECT_EQ(read->exists(), single->exists()) << ids[i].toStdString();
        EXPECT_TRUE(read->data() == single->data()) << ids[i].toStdString();
        if (read->exists()) seen << read->id();
    }
    // The loop shows just that the two ways of reading agree, which they would also do if both hid
    // everything or both showed st-b1. This pins down what is seen.
    EXPECT_EQ(seen, QStringList({"st-a1", "st-a2"}));
}

TEST_F(PostgresServerAttacks, ASchoolsSealedKeysStayWithItsMembers) {
    TemporaryFolder desk;
    const SodiumSecretSealer sealer(desk.filePath(QStringLiteral("cloud-secrets.key")),
                                    SodiumSecretSealer::KeyFileUse::createWhenMissing);
    DocumentDatabase documents(documents_);
    // Seals a recognisable plain key for the school and stores the result as ai_secrets/<school>.
    // The plain text starts with sk-live-, which the last query searches for. A failed ASSERT
    // leaves just the lambda, but the count of two rows further down would then fail.
    const auto keep = [&](const QString& school) {
        const auto sealed = sealer.seal(school, "openai_api_key", "sk-live-" + school);
        ASSERT_TRUE(sealed) << sealed.error().message().toStdString();
        ASSERT_TRUE(documents.documentAt("ai_secrets/" + school).set({{"openai_api_key", *sealed}}));
    };
    const auto insertSql = [](const char* school) {
        return QByteArray("INSERT INTO documents (collection_path, id, parent_path, school_id, data, version) "
                          "VALUES ('ai_secrets', '") +
               school + "', '', '" + school + "', '{\"openai_api_key\": \"x\"}', 1)";
    };
    // Tried before keep() has stored anything, so that no row is in the way and a refusal cannot
    // be a duplicate key, which has a different state.
    expectRefused(logins_, {
                               {"a member writes no key", "teacher-a", insertSql("school-a"), "42501"},
                               {"nor a parent", "parent-a", insertSql("school-a"), "42501"},
                               {"nor another school's administrator", "admin-a", insertSql("school-b"), "42501"},
                           });
    keep("school-a");
    keep("school-b");
    // Names no school on purpose: the row policy alone has to cut the result down to one id, and a
    // second row would make the output differ.
    const QString keysOf = QStringLiteral("SELECT id FROM documents WHERE collection_path = 'ai_secrets' ORDER BY id");
    for (const auto& [caller, sees] : std::vector<std::pair<QString, QString>>{
             {"teacher-a", "school-a"}, {"teacher-b", "school-b"}, {"parent-a", "school-a"}}) {
        const auto run = runPsql(logins_.at(caller), keysOf);
        if (!run) GTEST_SKIP() << "no psql in " << PostgresTestServer::binaries.toStdString();
        EXPECT_EQ(run->exitCode, 0) << run->error.toStdString();
        EXPECT_EQ(run->output.trimmed(), sees) << caller.toStdString() << " reads its own school's only";
    }
    // Under row security an UPDATE passes over rows the caller cannot see and ends without an
    // error, so no refusal can be expected here. The count that follows is the proof: had the row
    // been emptied, it would be 1 and not 2.
    const auto moved =
        runPsql(logins_.at("admin-a"),
                "UPDATE documents SET data = '{}' WHERE collection_path = 'ai_secrets' AND id = 'school-b'");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->error, QString()) << "another school's row is not even seen";
    EXPECT_EQ(sql("SELECT count(*) FROM documents WHERE collection_path = 'ai_secrets' AND data ? 'openai_api_key'")
                  .integer(0, 0),
              2);
    EXPECT_EQ(sql("SELECT count(*) FROM documents WHERE data::text LIKE '%sk-live-%'").integer(0, 0), 0)
        << "the server's table holds no key in clear";
}

// PostgreSQL checks no privilege on LISTEN, so whoever knows a channel's name can listen on it.
// The names are what has to be kept: the first half shows that the secret and the naming functions
// are closed to these callers, the second what each hears on the channels it was given.
TEST_F(PostgresServerAttacks, ListeningLearnsNothingOfAnotherSchool) {
    expectRefused(logins_, {
                               {"the channels' secret", "teacher-b", "SELECT * FROM morvik_change_secret", "42501"},
                               {"another school's channel", "teacher-b",
                                "SELECT morvik_change_channel('school school-a')", "42501"},
                               {"the gate's neither", "gate", "SELECT morvik_change_channel('all')", "42501"},
                               {"the gate is given none", "gate", "SELECT morvik_change_channels()", "42501"},
                           });

    // Each listens on every channel it can name: the store's own name and the ones it is given (the
    // gate, the store's own name only).
    std::map<QString, std::unique_ptr<PostgresConnection>> listeners;
    for (const QString name : {"gate", "teacher-b", "teacher-a", "root"}) {
        auto connection = PostgresConnection::open(logins_.at(name));
        ASSERT_TRUE(connection) << name.toStdString() << ": " << connection.error().message.toStdString();
        // Cut to 63 because PostgreSQL keeps no more than 63 bytes of an identifier; the listener
        // has to use the same shortened name.
        auto channels = (*connection)
                            ->run(name == "gate" ? "SELECT left('morvik ' || current_schema(), 63)"
                                                 : "SELECT left('morvik ' || current_schema(), 63) UNION ALL "
                                                   "SELECT morvik_change_channels()");
        ASSERT_TRUE(channels) << name.toStdString() << ": " << channels.error().message.toStdString();
        for (int row = 0; row < channels->size(); ++row)
            ASSERT_TRUE(
                (*connection)->runScript(("LISTEN " + quotedPostgresIdentifier(channels->text(row, 0))).constData()));
        // The connection has to stay open, as LISTEN ends with its session, so the map takes
        // ownership of it for the rest of the test.
        listeners[name] = std::move(*connection);
    }
    // Leaves out whoever heard nothing, so comparing the whole map also checks the silent ones: a
    // listener missing from the expected map must not have been notified.
    const auto heardByEach = [&listeners] {
        std::map<QString, QStringList> heard;
        for (auto& [name, connection] : listeners)
            if (QStringList payloads = heardBy(*connection); !payloads.isEmpty()) heard[name] = payloads;
        return heard;
    };
    const DocumentDatabase service(documents_);
    ASSERT_TRUE(service.documentAt("students/s-a1").set({{"schoolId", "school-a"}}));
    EXPECT_EQ(heardByEach(), (std::map<QString, QStringList>{{"teacher-a", {""}}, {"root", {""}}}))
        << "school A's teacher and the platform hear that something changed, and nothing of what";

    // A write of many documents of two schools: one notice for each who may hear of it.
    WriteBatch batch = service.batch();
    // Odd numbers go to school-a and even ones to school-b, ten documents each in one commit. Each
    // list must still hold a single notice and not ten.
    for (int n = 0; n < 20; ++n)
        batch.set(service.documentAt(QStringLiteral("students/s-many%1").arg(n)),
                  {{"schoolId", n % 2 ? "school-a" : "school-b"}});
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(heardByEach(),
              (std::map<QString, QStringList>{{"teacher-a", {""}}, {"teacher-b", {""}}, {"root", {""}}}));
    // A statement that changes no document tells no one.
    sql("UPDATE documents SET version = version WHERE collection_path = 'no such collection'");
    // In PostgreSQL an UPDATE that matches no row still fires statement-level triggers, so silence
    // is not a matter of course here.
    EXPECT_EQ(heardByEach(), (std::map<QString, QStringList>{}));
}

// The logins of the program's that an attacker may hold: every role's account, sessions and the gate.
const char* const attackLogins[] = {"root",      "admin-a",   "teacher-a",    "accountant-a",      "parent-a",
                                    "student-a", "teacher-b", "root-session", "teacher-a-session", "gate"};

// By default PostgreSQL lets a role change its own password and its own settings, so these
// refusals do not come from ordinary privileges. A change made this way would pass by the password
// rules and the record that the program keeps. After the attempts, the test checks that the old
// passwords, the settings and the records are as before.
TEST_F(PostgresServerAttacks, NoLoginSetsAPasswordOrASettingPastTheProgram) {
    std::vector<ServerAttackCase> cases;
    for (const char* login : attackLogins) {
        cases.push_back({"its own password", login, "ALTER ROLE CURRENT_USER PASSWORD 'x'", "42501"});
        cases.push_back({"its own password removed", login, "ALTER ROLE CURRENT_USER PASSWORD NULL", "42501"});
        cases.push_back({"its own settings", login, "ALTER ROLE CURRENT_USER SET statement_timeout = 1", "42501"});
    }
    for (const char* session : {"root-session", "teacher-a-session"}) {
        // Drops the suffix to get the account's name: "root-session" gives "root", whose role the
        // session then tries to take on.
        const QString account = QString::fromLatin1(session).chopped(int(std::strlen("-session")));
        cases.push_back(
            {"its account's password, as its account", session,
             "SET ROLE " + quotedPostgresIdentifier(roleOf(account)) + "; ALTER ROLE CURRENT_USER PASSWORD 'x'",
             "42501"});
    }
    cases.push_back({"the gate's password, by a session", "teacher-a-session",
                     "ALTER ROLE " + quotedPostgresIdentifier(postgresSignInGateRole) + " PASSWORD 'x'", "42501"});
    expectRefused(logins_, cases);

    // Logs in afresh with the strings from SetUp. A refusal message alone would not show that the
    // stored passwords were left as they were.
    for (const char* login : attackLogins) {
        SCOPED_TRACE(login);
        const auto still = runPsql(logins_.at(QString::fromLatin1(login)), QStringLiteral("SELECT 1"));
        ASSERT_TRUE(still);
        EXPECT_EQ(still->exitCode, 0) << "its password is as it was: " << still->error.toStdString();
    }
    // The backslash makes the underscore literal in LIKE, where it would otherwise match any
    // character.
    EXPECT_EQ(sql("SELECT count(*) FROM pg_db_role_setting JOIN pg_roles ON pg_roles.oid = setrole "
                  "WHERE rolname LIKE 'morvik\\_%'")
                  .integer(0, 0),
              0)
        << "no login's settings were set";
    // The password that the cases tried to set must not open the gate. This also shows that the
    // server does check passwords, without which the log-ins above would prove little.
    EXPECT_FALSE(PostgresConnection::open(
        PostgresLogin{PostgresTestServer::shared().connectionInfo(PostgresTestServer::database, {}, schema_),
                      postgresSignInGateRole, QStringLiteral("x")}))
        << "the gate kept its password";
    EXPECT_EQ(sql("SELECT count(*) FROM accounts WHERE password_changed IS NOT NULL").integer(0, 0), 0);
}

// The permitted way to a new password: a weak one is refused and leaves no record, while an
// accepted one is recorded and works at the next sign-in. An administrator's reset must lead to a
// working sign-in too.
TEST_F(PostgresServerAttacks, APasswordChangedThroughTheProgramIsHeldToItsRulesAndRecorded) {
    auto teacher = service_->signIn(email("teacher-a"), attackPassword);
    ASSERT_TRUE(teacher);
    EXPECT_EQ(codeOf(service_->updatePassword(teacher->token, QStringLiteral("x"))), authErrorCodes::weakPassword);
    EXPECT_EQ(sql("SELECT count(*) FROM accounts WHERE password_changed IS NOT NULL").integer(0, 0), 0);

    ASSERT_EQ(codeOf(service_->updatePassword(teacher->token, QStringLiteral("Another-Horse-8"))), "ok");
    // Filtered by address as well, so the count is 1 only if the record was made on the teacher's
    // own row.
    EXPECT_EQ(sql("SELECT count(*) FROM accounts WHERE password_changed IS NOT NULL AND email = $1::text",
                  {email("teacher-a").toUtf8()})
                  .integer(0, 0),
              1);
    EXPECT_EQ(codeOf(service_->signIn(email("teacher-a"), QStringLiteral("Another-Horse-8"))), "ok");
    EXPECT_EQ(codeOf(service_->resetPasswordAsAdministrator(rootToken_, uids_.at("parent-a"), "Fresh-Start-2026")),
              "ok");
    EXPECT_EQ(codeOf(service_->signIn(email("parent-a"), QStringLiteral("Fresh-Start-2026"))), "ok");
}

TEST_F(PostgresServerAttacks, TheGateCallsItsLookUpAndNothingElse) {
    // Lists the functions marked SECURITY DEFINER that the gate may execute. PostgreSQL grants
    // EXECUTE on a new function to everyone by default, so a definer function added without
    // revoking that shows up here as an extra name.
    EXPECT_EQ(
        sql("SELECT string_agg(proname, ' ' ORDER BY proname) FROM pg_proc "
            "WHERE pronamespace = current_schema()::regnamespace AND prosecdef AND prorettype <> 'trigger'::regtype "
            "AND has_function_privilege($1::text, oid, 'EXECUTE')",
            {postgresSignInGateRole.toUtf8()})
            .text(0, 0),
        "morvik_sign_in_lookup")
        << "of the functions that run as their owner (a trigger's are called by no one)";
    // The uid of a real user, so that the refusals below cannot be put down to there being nobody
    // to look up.
    const QByteArray uidB = uids_.at("teacher-b").toUtf8();
    expectRefused(
        logins_, {
                     {"another school's user's school", "gate",
                      "SELECT morvik_addressee_school('users', 'schoolId', '" + uidB + "')", "42501"},
                     {"whether a user exists", "gate", "SELECT morvik_member_exists('users', '" + uidB + "')", "42501"},
                     {"a room's members", "gate", "SELECT morvik_parent_member_list('chatRooms/r', 'x')", "42501"},
                     {"a lock", "gate", "SELECT morvik_lock_held('exam_marks_locks', 'e__s')", "42501"},
                     {"an account's password", "gate",
                      "ALTER ROLE " + quotedPostgresIdentifier(roleOf("root")) + " PASSWORD 'x'", "42501"},
                 });
}

// The look-ups the policies make past them answer what the policies need of the caller's own school:
// another school's user's school, a room that does not list the caller and another school's lock are
// nothing to it. Whether a user exists is answered of any user: a direct chat may be started with any
// user of the system, as the rules allow.
TEST_F(PostgresServerAttacks, TheDefinerHelpersAnswerNothingOfAnotherSchool) {
    const DocumentDatabase service(documents_);
    const QString teacherB = uids_.at("teacher-b");
    // Lists teacher-b and a second id, but not teacher-a. The array is stored with each text
    // wrapped in an object, which is why teacher-b's expected answer below reads {"text": ...} for
    // each member.
    ASSERT_TRUE(service.documentAt("chatRooms/room-b").set({{"participantIds", DocumentList{teacherB, "u-other"}}}));
    ASSERT_TRUE(service.documentAt("exam_marks_locks/exam-b__maths").set({{"schoolId", "school-b"}, {"locked", true}}));
    ASSERT_TRUE(service.documentAt("exam_marks_locks/exam-a__maths").set({{"schoolId", "school-a"}, {"locked", true}}));
    // The coalesce puts a word in place of NULL, which psql prints as blank by default and which
    // could not be told from an empty school.
    const QString addressee = QStringLiteral("SELECT coalesce(morvik_addressee_school('users', 'schoolId', '%1'), "
                                             "'nothing')");
    const QString room = QStringLiteral("SELECT morvik_parent_member_list('chatRooms/room-b', 'participantIds')");
    // The school's letter goes in for %1, so "b" asks for exam-b__maths. Both locks are held, so
    // "f" for the other school's means that it is hidden from the caller and not that it is open.
    const QString lock = QStringLiteral("SELECT morvik_lock_held('exam_marks_locks', 'exam-%1__maths')");
    const struct {
        const char* name;
        const char* caller;
        QString sql;
        QString answer;
    } cases[] = {
        {"another school's user's school", "teacher-a", addressee.arg(teacherB), "nothing"},
        {"nor to its administrator", "admin-a", addressee.arg(teacherB), "nothing"},
        {"nor to a session", "teacher-a-session", addressee.arg(teacherB), "nothing"},
        {"nor the other way", "teacher-b", addressee.arg(uids_.at("teacher-a")), "nothing"},
        {"its own school's user", "teacher-a", addressee.arg(uids_.at("admin-a")), "school-a"},
        {"a room that does not list the caller", "teacher-a", room, "[]"},
        {"a room that lists it", "teacher-b", room,
         QStringLiteral("[{\"text\": \"%1\"}, {\"text\": \"u-other\"}]").arg(teacherB)},
        {"another school's lock", "teacher-a", lock.arg("b"), "f"},
        {"its own school's lock", "teacher-a", lock.arg("a"), "t"},
        {"any user exists, for a direct chat", "teacher-a",
         QStringLiteral("SELECT morvik_member_exists('users', '%1')").arg(teacherB), "t"},
    };
    // Unlike the gate's calls, these are allowed and must exit with 0; what is withheld shows in
    // the answer alone. The cases that do get an answer prove that the helpers are not simply
    // empty for everyone. psql prints booleans as t and f.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runPsql(logins_.at(QString::fromLatin1(c.caller)), c.sql);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->exitCode, 0) << run->error.toStdString();
        EXPECT_EQ(run->output.trimmed(), c.answer);
    }
}

TEST_F(PostgresServerAttacks, AFormerMemberHearsNothingMoreOfItsSchool) {
    // The teacher's own connection, and the gate listening on the teacher's channels as one who learnt them.
    auto teacher = PostgresConnection::open(logins_.at("teacher-a"));
    ASSERT_TRUE(teacher);
    auto gate = PostgresConnection::open(logins_.at("gate"));
    ASSERT_TRUE(gate);
    auto channels = (*teacher)->run("SELECT morvik_change_channels()");
    // Without a single channel the loop below would listen to nothing, and the silence expected at
    // the end would prove nothing.
    ASSERT_TRUE(channels && channels->size() > 0);
    for (int row = 0; row < channels->size(); ++row)
        for (auto* listener : {teacher->get(), gate->get()})
            ASSERT_TRUE(
                listener->runScript(("LISTEN " + quotedPostgresIdentifier(channels->text(row, 0))).constData()));

    const DocumentDatabase service(documents_);
    ASSERT_TRUE(service.documentAt("students/s-heard").set({{"schoolId", "school-a"}}));
    EXPECT_EQ(heardBy(**teacher), QStringList{""}) << "a member hears its school's changes";
    EXPECT_EQ(heardBy(**gate), QStringList{""}) << "on the member's channels, while it is one";

    // The LISTEN of both connections stays in force after this, as the server does not ask again
    // whether the account may listen. Silence afterwards therefore means that notices no longer go
    // out on those channels.
    ASSERT_EQ(codeOf(PostgresAuthenticationService::setAccountDisabled(ownerInfo_, email("teacher-a"), true)), "ok");
    ASSERT_TRUE(service.documentAt("students/s-unheard").set({{"schoolId", "school-a"}}));
    // A document without a school, besides the one of school-a above, so that notices not tied to
    // one school are covered as well.
    ASSERT_TRUE(service.documentAt("students/s-shared").set({{"name", "no school"}}));
    EXPECT_EQ(heardBy(**teacher), QStringList()) << "its connection, left open, hears nothing more";
    EXPECT_EQ(heardBy(**gate), QStringList()) << "nor anyone listening on its channels";
}

} // namespace
} // namespace morvik::testing
