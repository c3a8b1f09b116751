/*
 * Runs the PostgreSQL authentication service against a live test server, on which accounts and
 * sessions are login roles, and checks both the service's answers and what the server holds
 * afterwards. For each test the fixture makes a fresh store, installs row policies and accounts,
 * then creates and signs in a super administrator whose session makes the other accounts. The
 * tests work through the service, through the owner's connection, which inspects rows and ages
 * them directly, and through connections opened with an account's or a session's own login. Where
 * no server is available the fixture's tests are skipped; the last test, on how a refusal is
 * translated, needs none.
 */
#include "auth/postgres_authentication_service.h"

#include "auth/authentication_service.h"
#include "auth/document_account_directory.h"
#include "auth/postgres_accounts_schema.h"
#include "auth/postgres_sign_in_guard.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_document_database.h"
#include "document_database/postgres_row_security.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/platform_result_code.h"
#include "support/postgres_test_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace morvik::testing {
namespace {

namespace codes = authErrorCodes;

const QString signInPassword = QStringLiteral("Correct-Horse-7");
const QString signInNewPassword = QStringLiteral("Fresh-Start-2026");
const QString signInSchoolA = QStringLiteral("school-a");
const QString signInSchoolB = QStringLiteral("school-b");

// One collection is enough: a student belongs to the school in its schoolId field, teachers may
// view, and school administrators may also edit. The test of a session's own connection relies on
// this, with one student in each school and a teacher of the first who must see just one of them.
TenantAccessRuleTable signInPolicyTable() {
    TenantAccessRuleTable table;
    table.rules = {{"students",
                    TenantScope::field,
                    "schoolId",
                    TenantReadAccess::school,
                    TenantWriteAccess::school,
                    {"students.view"},
                    {"students.edit"}}};
    table.rolePermissions = {{"teacher", {"students.view"}}, {"schooladmin", {"students.view", "students.edit"}}};
    return table;
}

// A fresh store with its documents, row policies and accounts on the test server, a super
// administrator made by local administration and signed in, and the owner's connection to look at rows.
// Roles are the cluster's, so the e-mails of a store name its schema.
class PostgresSignIn : public ::testing::Test {
protected:
    // A fatal failure or a skip in here keeps GoogleTest from running the test's body, so the
    // tests can use the members without checking them again.
    void SetUp() override {
        const std::optional<QString> info = freshPostgresStore();
        // Without a store the test was skipped (no server) or has failed: it goes no further.
        ASSERT_TRUE(info || IsSkipped());
        // A skipped test passes the assertion above without a store, so this return is what keeps
        // the empty optional from being read.
        if (!info) return;
        ownerInfo_ = *info;
        auto documents = PostgresDocumentDatabase::open(ownerInfo_);
        ASSERT_TRUE(documents) << documents.error().message().toStdString();
        documents_ = std::move(*documents);
        ASSERT_EQ(codeOf(installPostgresRowSecurity(ownerInfo_, signInPolicyTable())), "ok");
        auto installed = installPostgresAccounts(ownerInfo_);
        ASSERT_TRUE(installed) << installed.error().message().toStdString();
        auto owner = PostgresConnection::open(ownerInfo_);
        ASSERT_TRUE(owner) << owner.error().message.toStdString();
        owner_ = std::move(*owner);
        // Must be set before the first call of email(), which builds every address from it.
        schema_ = sql("SELECT current_schema()").text(0, 0);
        service_ = std::make_unique<PostgresAuthenticationService>(ownerInfo_);

        // Without a uid, one is drawn. Role and school stay empty because
        // createSuperAdministrator() is what makes this account a super administrator.
        AdministeredAccount root{{}, email("root"), signInPassword, {}, {}, QStringLiteral("Root"), {}, false};
        // Takes the owner's connection instead of a session token: in a fresh store there is no
        // administrator yet whose session could allow it.
        auto rootUid = PostgresAuthenticationService::createSuperAdministrator(ownerInfo_, root);
        ASSERT_TRUE(rootUid) << rootUid.error().message().toStdString();
        rootUid_ = *rootUid;
        auto rootSession = service_->signIn(email("root"), signInPassword);
        ASSERT_TRUE(rootSession) << rootSession.error().message().toStdString();
        // addAccount() acts with this session, so a test must not end it while it still has
        // accounts to make.
        root_ = *rootSession;
    }

    QString email(const QString& name) const { return name + QLatin1Char('@') + schema_ + QStringLiteral(".test"); }

    // An account the super administrator makes, with its uid.
    QString addAccount(const QString& name, const QString& role, const QString& school, bool mustChange = false) {
        // The name serves both as the local part of the address and as the first name; the last
        // name stays empty.
        auto uid = service_->createAdministeredAccount(
            root_.token, {{}, email(name), signInPassword, role, school, name, {}, mustChange});
        // The streamed text is evaluated only when the expectation fails, so error() is not called
        // on a result that holds a uid. The failure is not fatal: the test goes on with an empty
        // uid.
        EXPECT_TRUE(uid) << uid.error().message().toStdString();
        return uid ? *uid : QString();
    }

    // For sign-ins that must succeed: a refusal fails the test and gives an empty session. Tests
    // that expect a refusal call the service directly.
    AuthSession signIn(const QString& name, const QString& password = signInPassword) {
        auto session = service_->signIn(email(name), password);
        EXPECT_TRUE(session) << name.toStdString() << ": " << session.error().message().toStdString();
        return session ? *session : AuthSession{};
    }

    // Runs with the owner's rights, outside the service, so it can read the catalogue and change
    // rows that accounts and sessions cannot touch. Parameters fill $1, $2 and so on in order. A
    // failed statement fails the test and gives empty rows.
    PostgresRows sql(const char* statement, const std::vector<PostgresParameter>& parameters = {}) const {
        auto rows = owner_->run(statement, parameters);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? *rows : PostgresRows();
    }

    // Tells two outcomes apart: a read that fails is a test failure, while a uid without a profile
    // is simply an empty optional. The directory is made anew for each call, over the fixture's
    // documents.
    std::optional<AccountProfile> profileOf(const QString& uid) {
        auto profile = DocumentAccountDirectory(DocumentDatabase(documents_)).profile(uid);
        EXPECT_TRUE(profile) << profile.error().message().toStdString();
        return profile ? *profile : std::nullopt;
    }

    // A token is the session's role name, a dot and its password, so "morvik_s_xyz.password" gives
    // "morvik_s_xyz". The tests use the name to find the session's role and rows in the server.
    static QString sessionRoleOf(const AuthSession& session) { return session.token.section(QLatin1Char('.'), 0, 0); }

    // Members are destroyed in reverse order: the service goes before the owner's connection, and
    // that before the documents.
    QString ownerInfo_;
    QString schema_;
    std::shared_ptr<PostgresDocumentDatabase> documents_;
    std::unique_ptr<PostgresConnection> owner_;
    std::unique_ptr<PostgresAuthenticationService> service_;
    QString rootUid_;
    AuthSession root_;
};

struct PostgresSignInCase {
    const char* name;
    QString email; // a name of the store's domain, or a whole address when it holds "@"
    QString password;
    QString code;
};

TEST_F(PostgresSignIn, AnUnknownAccountIsAnsweredAsAWrongPassword) {
    const QString uid = addAccount(QStringLiteral("asha"), QStringLiteral("teacher"), signInSchoolA);
    // The row with the NUL matters because a C string ends there: passed on in that form, the
    // password would shrink to the right one and sign in. The wrong password differs from the
    // right one in its last character only.
    const std::vector<PostgresSignInCase> cases{
        {"the right password", "asha", signInPassword, "ok"},
        {"the e-mail is trimmed and lower-cased", "  ASHA", signInPassword, "ok"},
        {"a wrong password", "asha", QStringLiteral("Correct-Horse-8"), codes::invalidCredential},
        {"the password is used as given", "asha", signInPassword + QLatin1Char(' '), codes::invalidCredential},
        {"a password cut short at a NUL is not the password", "asha", signInPassword + QChar(0) + QStringLiteral("x"),
         codes::invalidCredential},
        {"an unknown e-mail", "nobody", signInPassword, codes::invalidCredential},
        {"a malformed e-mail", "no-at-sign", signInPassword, codes::invalidEmail},
    };
    // Holds the message of the first invalidCredential answer, which comes from the known account
    // with a wrong password. The later ones, the unknown e-mail among them, must give the same
    // text.
    QString refusal;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Only the malformed address is passed as it stands. The others get the store's domain, so
        // "  ASHA" still has its leading blanks and capitals when it reaches the service.
        const QString address = each.email == "no-at-sign" ? each.email : email(each.email);
        auto session = service_->signIn(address, each.password);
        EXPECT_EQ(codeOf(session), each.code);
        if (session) {
            // The answer carries the normalised address, whichever spelling was typed.
            EXPECT_EQ(session->user, (AuthUser{uid, email("asha"), {}}));
        } else if (each.code == codes::invalidCredential) {
            // Nothing in the answer tells an unknown account from a known one.
            if (refusal.isEmpty()) refusal = session.error().message();
            EXPECT_EQ(session.error().message(), refusal);
        }
    }
}

TEST_F(PostgresSignIn, ASessionResumesUntilItEnds) {
    const QString uid = addAccount(QStringLiteral("ravi"), QStringLiteral("teacher"), signInSchoolA);
    // Two sessions of one account, so that ending the first can be shown to leave the second
    // alone.
    const AuthSession first = signIn(QStringLiteral("ravi"));
    const AuthSession second = signIn(QStringLiteral("ravi"));
    EXPECT_NE(first.token, second.token);
    EXPECT_EQ(service_->resumeSession(first.token).value(), (AuthUser{uid, email("ravi"), {}}));

    ASSERT_EQ(codeOf(service_->endSession(first.token)), "ok");
    EXPECT_EQ(codeOf(service_->resumeSession(first.token)), codes::userTokenExpired);
    EXPECT_EQ(codeOf(service_->resumeSession(second.token)), "ok") << "the other session goes on";
    EXPECT_EQ(codeOf(service_->endSession(first.token)), "ok") << "ending an ended session";
    const QByteArray ended = sessionRoleOf(first).toUtf8();
    // Counts only a role that can still log in, so the check holds whether the ended session's
    // role was dropped or merely lost its login.
    EXPECT_EQ(sql("SELECT count(*) FROM pg_roles WHERE rolname = $1 AND rolcanlogin", {ended}).integer(0, 0), 0);
    EXPECT_EQ(sql("SELECT count(*) FROM account_roles WHERE role_name = $1", {ended}).integer(0, 0), 0);

    // An empty token, one without a dot, one naming a role that does not exist, and a live
    // session's role with a wrong password all get the same answer. The last shows that a role's
    // name, which other logins can read in pg_roles, does not open its session.
    for (const QString& token : {QString(), QStringLiteral("garbage"), QStringLiteral("morvik_s_xyz.password"),
                                 sessionRoleOf(second) + QStringLiteral(".wrong-password")}) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_EQ(codeOf(service_->resumeSession(token)), codes::userTokenExpired);
    }
}

TEST_F(PostgresSignIn, ASessionActsAsItsUserInTheServer) {
    DocumentDatabase documents(documents_);
    // One student in each school, written through the fixture's documents and not through the
    // session that is tested below.
    ASSERT_TRUE(documents.documentAt("students/in-a").set({{"schoolId", signInSchoolA}}));
    ASSERT_TRUE(documents.documentAt("students/in-b").set({{"schoolId", signInSchoolB}}));
    const QString uid = addAccount(QStringLiteral("meera"), QStringLiteral("teacher"), signInSchoolA);
    const AuthSession session = signIn(QStringLiteral("meera"));

    auto login = service_->sessionLogin(session.token);
    ASSERT_TRUE(login);
    // A connection of the test's own with the session's login, so what it may read is decided by
    // the server and not by the service.
    auto connection = PostgresConnection::open(*login);
    ASSERT_TRUE(connection) << connection.error().message.toStdString();
    // session_user is the role that logged in, and SET ROLE does not change it, so it shows which
    // login the connection really used.
    auto who = (*connection)->run("SELECT session_user::text");
    ASSERT_TRUE(who);
    EXPECT_EQ(who->text(0, 0), sessionRoleOf(session));
    // The query names no school, so a missing student of the other school can only be the work of
    // the row policies.
    auto students = (*connection)->run("SELECT id FROM documents WHERE collection_path = 'students' ORDER BY id");
    ASSERT_TRUE(students) << students.error().message.toStdString();
    ASSERT_EQ(students->size(), 1) << "another school's rows stay hidden";
    EXPECT_EQ(students->text(0, 0), "in-a");
    EXPECT_EQ(sql("SELECT uid FROM account_roles WHERE role_name = $1", {sessionRoleOf(session).toUtf8()}).text(0, 0),
              uid);

    // The server keeps verifiers only: no clear password reached it.
    const PostgresRows passwords =
        sql("SELECT rolpassword FROM pg_authid WHERE rolname IN ($1, $2)",
            {sessionRoleOf(session).toUtf8(), postgresAccountRoleName(email("meera")).toUtf8()});
    // One row for the session's role and one for the account's. Fatal, since with no rows the loop
    // below would pass without having checked anything.
    ASSERT_EQ(passwords.size(), 2);
    for (int row = 0; row < passwords.size(); ++row)
        EXPECT_TRUE(passwords.text(row, 0).startsWith("SCRAM-SHA-256$")) << passwords.text(row, 0).toStdString();
}

TEST_F(PostgresSignIn, ChangingThePasswordEndsTheOtherSessionsAndClearsTheFlag) {
    // Made with the flag set, so that the password change has something to clear.
    const QString uid = addAccount(QStringLiteral("kiran"), QStringLiteral("teacher"), signInSchoolA, true);
    const AuthSession changing = signIn(QStringLiteral("kiran"));
    const AuthSession other = signIn(QStringLiteral("kiran"));
    // A desk of the other session, connected when the password changes.
    auto otherDesk = PostgresConnection::open(service_->sessionLogin(other.token).value());
    ASSERT_TRUE(otherDesk) << otherDesk.error().message.toStdString();
    // Shows that the other connection could read before the change; its later failure then means
    // something.
    ASSERT_TRUE((*otherDesk)->run("SELECT count(*) FROM documents"));

    // A refused change must leave everything as it was: the same session makes the real change
    // right after it.
    EXPECT_EQ(codeOf(service_->updatePassword(changing.token, QStringLiteral("short"))), codes::weakPassword);
    ASSERT_EQ(codeOf(service_->updatePassword(changing.token, signInNewPassword)), "ok");

    EXPECT_EQ(codeOf(service_->signIn(email("kiran"), signInPassword)), codes::invalidCredential);
    EXPECT_EQ(codeOf(service_->signIn(email("kiran"), signInNewPassword)), "ok");
    EXPECT_EQ(codeOf(service_->resumeSession(other.token)), codes::userTokenExpired);
    // The statement itself has to fail. An answer without rows would not do, and whether the
    // connection was cut or only lost its rights does not matter here.
    EXPECT_FALSE((*otherDesk)->run("SELECT count(*) FROM documents")) << "its open connection reads nothing more";
    EXPECT_EQ(codeOf(service_->resumeSession(changing.token)), "ok") << "the changing session stays";
    const auto profile = profileOf(uid);
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->mustChangePassword);
    // Reads the document itself, to see that the time of the change was stored with it as a
    // timestamp.
    auto stored = DocumentDatabase(documents_).documentAt("users/" + uid).get();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->get("passwordChangedAt").isTimestamp());
}

TEST_F(PostgresSignIn, APasswordChangeNeedsARecentSignIn) {
    addAccount(QStringLiteral("dev"), QStringLiteral("teacher"), signInSchoolA);
    const AuthSession session = signIn(QStringLiteral("dev"));
    // The server's own clock judges the age of a sign-in and a test cannot move it, so the owner
    // dates the session's sign-in back instead, to one second past the limit.
    sql("UPDATE sessions SET authenticated_at = now() - make_interval(secs => $1::integer) WHERE role_name = $2",
        {QByteArray::number(AuthenticationService::recentLoginSeconds + 1), sessionRoleOf(session).toUtf8()});

    EXPECT_EQ(codeOf(service_->updatePassword(session.token, signInNewPassword)), codes::requiresRecentLogin);
    // At this point the caller is already signed in, so the answer may say that the password is
    // wrong; a sign-in with a wrong password gets invalidCredential instead.
    EXPECT_EQ(codeOf(service_->reauthenticate(session.token, QStringLiteral("Wrong-Horse-7"))), codes::wrongPassword);
    // Repeated to show that the failed proof did not renew the sign-in time. Only the correct
    // password in the next step does.
    EXPECT_EQ(codeOf(service_->updatePassword(session.token, signInNewPassword)), codes::requiresRecentLogin);
    ASSERT_EQ(codeOf(service_->reauthenticate(session.token, signInPassword)), "ok");
    EXPECT_EQ(codeOf(service_->updatePassword(session.token, signInNewPassword)), "ok");
    EXPECT_EQ(codeOf(service_->signIn(email("dev"), signInNewPassword)), "ok");
}

// One administrative call by a caller of some role, on an account made for the case.
struct PostgresAdministrationCase {
    // The call gets the service, the caller's token and the uid and e-mail of a target account,
    // and answers with a result code. A row that needs no target ignores the last two.
    const char* name;
    const char* caller; // "root", "schooladmin", "teacher" or "inactive" (a school administrator marked inactive)
    std::function<QString(PostgresAuthenticationService&, const QString& token, const QString& targetUid,
                          const QString& targetEmail)>
        call;
    QString code;
};

// Takes the account by value so that it can fill in the password. Rows that are not about
// passwords leave it empty and get a valid one, which also means that an empty password cannot be
// tested through this helper.
QString createAs(PostgresAuthenticationService& service, const QString& token, AdministeredAccount account) {
    account.password = account.password.isEmpty() ? signInPassword : account.password;
    return codeOf(service.createAdministeredAccount(token, account));
}

TEST_F(PostgresSignIn, AdministrationIsAllowedByRoleAndSchool) {
    // Each row creates under a name of its own, c1 to c13, so that an address already taken is not
    // what refuses it.
    const auto fresh = [this](const char* name) { return email(QString::fromLatin1(name)); };
    std::map<QString, AuthSession> callers;
    callers["root"] = root_;
    for (const char* role : {"schooladmin", "teacher", "inactive"}) {
        const QString name = QString::fromLatin1(role);
        const QString uid = addAccount(name, name == "teacher" ? "teacher" : "schooladmin", signInSchoolA);
        callers[name] = signIn(name);
        // Marked inactive only after signing in, and directly in the stored data, so the session
        // stays open and the refusal must come from a check made at the call itself. Values are
        // stored under the name of their type, hence the path through "boolean", which changes the
        // value and keeps its type.
        if (name == "inactive")
            sql("UPDATE documents SET data = jsonb_set(data, '{isActive,boolean}', 'false') WHERE id = $1",
                {uid.toUtf8()});
    }
    using Service = PostgresAuthenticationService;
    // Gives back a call that runs later, from the loop, so the inner lambda copies the name, role
    // and school; references to these parameters would be dead by then.
    const auto create = [&](const char* name, const char* role, QString school) {
        return [=](Service& service, const QString& token, const QString&, const QString&) {
            return createAs(service, token, {{}, fresh(name), {}, role, school, {}, {}, false});
        };
    };
    const auto reset = [](Service& service, const QString& token, const QString& uid, const QString&) {
        return codeOf(service.resetPasswordAsAdministrator(token, uid, signInNewPassword));
    };
    const auto remove = [](Service& service, const QString& token, const QString& uid, const QString&) {
        return codeOf(service.deleteAccountAsAdministrator(token, uid));
    };
    const QString denied = errorCodes::permissionDenied;
    // The padded " school-a " still counts as the administrator's own school, but roles must match
    // exactly: "Teacher" and "superadmin" after a tab are answered as invalid roles, not taken for
    // the ones they resemble. A refused row changes one thing against an allowed one where it can,
    // such as the school or the caller, so that the code points to its reason.
    const std::vector<PostgresAdministrationCase> cases{
        {"a super administrator creates in any school", "root", create("c1", "teacher", signInSchoolB), "ok"},
        {"a super administrator creates a super administrator", "root", create("c2", "superadmin", {}), "ok"},
        {"a school administrator creates in their school", "schooladmin", create("c3", "teacher", " school-a "), "ok"},
        {"a school administrator creates nothing in another school", "schooladmin",
         create("c4", "teacher", signInSchoolB), denied},
        {"a school administrator never creates a super administrator", "schooladmin",
         create("c5", "superadmin", signInSchoolA), denied},
        {"a role in another spelling", "root", create("c12", "Teacher", signInSchoolA), codes::invalidRole},
        {"a tabbed super administrator", "schooladmin", create("c13", "\tsuperadmin", signInSchoolA),
         codes::invalidRole},
        {"an inactive school administrator creates nothing", "inactive", create("c6", "teacher", signInSchoolA),
         denied},
        {"a teacher creates nothing", "teacher", create("c7", "teacher", signInSchoolA), denied},
        {"a taken e-mail", "root",
         [](Service& service, const QString& token, const QString&, const QString& targetEmail) {
             // The target's address in capitals must clash with the stored one, since both are the
             // same address once normalised.
             return createAs(service, token, {{}, targetEmail.toUpper(), {}, "teacher", "school-a", {}, {}, false});
         },
         codes::emailAlreadyInUse},
        {"a taken uid", "root",
         [&](Service& service, const QString& token, const QString& uid, const QString&) {
             // The uid is the target's but the address is new, so only the uid can clash.
             return createAs(service, token, {uid, fresh("c8"), {}, "teacher", signInSchoolA, {}, {}, false});
         },
         codes::uidAlreadyExists},
        {"an unknown role", "root", create("c9", "janitor", signInSchoolA), codes::invalidRole},
        {"a school role without a school", "root", create("c10", "teacher", {}), errorCodes::invalidArgument},
        {"a weak password", "root",
         [&](Service& service, const QString& token, const QString&, const QString&) {
             return createAs(service, token, {{}, fresh("c11"), "short", "teacher", signInSchoolA, {}, {}, false});
         },
         codes::weakPassword},
        {"a super administrator resets a password", "root", reset, "ok"},
        {"a school administrator resets no password", "schooladmin", reset, denied},
        {"a reset of an unknown uid", "root",
         [&](Service& service, const QString& token, const QString&, const QString&) {
             return reset(service, token, QStringLiteral("nobody"), {});
         },
         codes::userNotFound},
        {"a super administrator deletes an account", "root", remove, "ok"},
        {"a school administrator deletes no account", "schooladmin", remove, denied},
        {"nobody deletes their own account", "root",
         [&](Service& service, const QString& token, const QString&, const QString&) {
             // An earlier row lets this same caller delete an account, so the refusal here comes
             // from the target being the caller.
             return remove(service, token, rootUid_, {});
         },
         denied},
    };
    int made = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QString target = QStringLiteral("target%1").arg(++made);
        // Made anew for each row, so a row that resets or deletes its target leaves nothing behind
        // for the next.
        const QString targetUid = addAccount(target, QStringLiteral("teacher"), signInSchoolA);
        // at() throws for a caller that is not in the map, where operator[] would quietly go on
        // with an empty session.
        EXPECT_EQ(each.call(*service_, callers.at(each.caller).token, targetUid, email(target)), each.code);
    }
}

TEST_F(PostgresSignIn, AnAdministeredAccountGetsItsProfileInTheDocuments) {
    DocumentDatabase documents(documents_);
    // A document stands under the uid before the account does, so creating the account has to
    // merge into it instead of replacing it.
    ASSERT_TRUE(documents.documentAt("users/parent-7").set({{"phone", "98450"}}));
    // Address, school and first name come with blanks around them, and the address with a capital.
    // The profile compared below must hold the cleaned values.
    auto uid =
        service_->createAdministeredAccount(root_.token, {"parent-7", "  Lata@" + schema_ + ".test ", signInPassword,
                                                          "parent", " school-a ", " Lata ", "Rao", true});
    ASSERT_TRUE(uid) << uid.error().message().toStdString();
    EXPECT_EQ(*uid, "parent-7");

    EXPECT_EQ(profileOf("parent-7"),
              (AccountProfile{"parent-7", email("lata"), "Lata", "Rao", "parent", signInSchoolA, true, true}));
    auto stored = documents.documentAt("users/parent-7").get();
    ASSERT_TRUE(stored);
    // The order counts: the phone that was there comes first, then the fields in the order they
    // are written. There is no createdAt, because the document already existed; a profile made
    // from nothing gets one, as the end of this test shows.
    EXPECT_EQ(stored->data().keys(), (QStringList{"phone", "uid", "email", "firstName", "lastName", "role", "schoolId",
                                                  "isActive", "mustChangePassword", "updatedAt"}))
        << "a profile that was there keeps its fields first";
    // The school must also reach the row's own column, not just the field inside the document.
    EXPECT_EQ(sql("SELECT school_id FROM documents WHERE id = 'parent-7'").text(0, 0), signInSchoolA);
    EXPECT_EQ(codeOf(service_->signIn(email("lata"), signInPassword)), "ok");

    auto drawn = service_->createAdministeredAccount(
        root_.token, {{}, email("drawn"), signInPassword, "student", "school-a", {}, {}, false});
    ASSERT_TRUE(drawn);
    // Without a uid in the request the service draws one, and it has 28 characters.
    EXPECT_EQ(drawn->size(), 28);
    auto fresh = documents.documentAt("users/" + *drawn).get();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->get("createdAt").isTimestamp());
    // Both times of a new profile come from one moment, so they are equal and not merely close.
    EXPECT_EQ(fresh->get("createdAt"), fresh->get("updatedAt"));
}

TEST_F(PostgresSignIn, AResetOrADeletionEndsTheAccountsSessions) {
    const QString resetUid = addAccount(QStringLiteral("reset"), QStringLiteral("teacher"), signInSchoolA);
    const QString deletedUid = addAccount(QStringLiteral("gone"), QStringLiteral("teacher"), signInSchoolA);
    // Both sessions are opened first, so what ends them can only be the reset and the deletion.
    const AuthSession resetSession = signIn(QStringLiteral("reset"));
    const AuthSession deletedSession = signIn(QStringLiteral("gone"));

    ASSERT_EQ(codeOf(service_->resetPasswordAsAdministrator(root_.token, resetUid, signInNewPassword)), "ok");
    EXPECT_EQ(codeOf(service_->resumeSession(resetSession.token)), codes::userTokenExpired);
    EXPECT_EQ(codeOf(service_->signIn(email("reset"), signInPassword)), codes::invalidCredential);
    EXPECT_EQ(codeOf(service_->signIn(email("reset"), signInNewPassword)), "ok");

    ASSERT_EQ(codeOf(service_->deleteAccountAsAdministrator(root_.token, deletedUid)), "ok");
    EXPECT_EQ(codeOf(service_->resumeSession(deletedSession.token)), codes::userTokenExpired);
    // After the deletion the right password gets the answer of an unknown account, with no hint
    // that there was one.
    EXPECT_EQ(codeOf(service_->signIn(email("gone"), signInPassword)), codes::invalidCredential);
    // Looks for the role at all, not just for its login: a deleted account must leave no role in
    // the cluster, where it would outlast the store's tables.
    EXPECT_EQ(sql("SELECT count(*) FROM pg_roles WHERE rolname = $1", {postgresAccountRoleName(email("gone")).toUtf8()})
                  .integer(0, 0),
              0);
    // Searches by uid rather than by role name, so it covers the roles of the account's sessions
    // as well as its own.
    EXPECT_EQ(sql("SELECT count(*) FROM account_roles WHERE uid = $1", {deletedUid.toUtf8()}).integer(0, 0), 0);
    EXPECT_EQ(codeOf(service_->resumeSession(root_.token)), "ok");
}

TEST_F(PostgresSignIn, AnAdministrativeResetLiftsALockOutOfFailedSignIns) {
    // The guard is a server module that may not have been built. Without it there is no lock-out
    // to lift, so the test is skipped and not failed.
    if (PostgresTestServer::signInGuardModule().isEmpty()) GTEST_SKIP() << "the sign-in guard module was not built";
    ASSERT_EQ(codeOf(installPostgresSignInGuard(ownerInfo_, PostgresTestServer::signInGuardModule())), "ok");
    const QString uid = addAccount(QStringLiteral("locked"), QStringLiteral("teacher"), signInSchoolA);
    // Each of the allowed failures must still be answered as a wrong password; the lock shows only
    // at the attempt after them.
    for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns; ++attempt)
        ASSERT_EQ(codeOf(service_->signIn(email("locked"), QStringLiteral("wrong"))), codes::invalidCredential);
    // Uses the right password, so the refusal can come only from the lock.
    ASSERT_EQ(codeOf(service_->signIn(email("locked"), signInPassword)), codes::tooManyRequests);

    ASSERT_EQ(codeOf(service_->resetPasswordAsAdministrator(root_.token, uid, signInNewPassword)), "ok");
    EXPECT_EQ(codeOf(service_->signIn(email("locked"), signInNewPassword)), "ok");
}

TEST_F(PostgresSignIn, ADisabledAccountCannotSignIn) {
    const QString uid = addAccount(QStringLiteral("sita"), QStringLiteral("teacher"), signInSchoolA);
    const AuthSession session = signIn(QStringLiteral("sita"));
    // The address has a blank and capitals, so disabling must normalise it as a sign-in does. Like
    // the creation of the first administrator, this acts with the owner's connection and no
    // session.
    ASSERT_EQ(codeOf(PostgresAuthenticationService::setAccountDisabled(ownerInfo_, " SITA@" + schema_ + ".test", true)),
              "ok");

    EXPECT_EQ(codeOf(service_->resumeSession(session.token)), codes::userTokenExpired);
    EXPECT_EQ(codeOf(service_->signIn(email("sita"), signInPassword)), codes::userDisabled);
    // Only someone who knows the password learns that the account is disabled; with a wrong one
    // the answer is that of an unknown account.
    EXPECT_EQ(codeOf(service_->signIn(email("sita"), QStringLiteral("Wrong-Horse-7"))), codes::invalidCredential)
        << "without the password nothing tells that the account exists";
    EXPECT_FALSE(profileOf(uid)->isActive);

    // Enabling undoes both effects: the old password signs in again, with no reset needed, and the
    // profile is active once more.
    ASSERT_EQ(codeOf(PostgresAuthenticationService::setAccountDisabled(ownerInfo_, email("sita"), false)), "ok");
    EXPECT_EQ(codeOf(service_->signIn(email("sita"), signInPassword)), "ok");
    EXPECT_TRUE(profileOf(uid)->isActive);
    EXPECT_EQ(codeOf(PostgresAuthenticationService::setAccountDisabled(ownerInfo_, email("nobody"), true)),
              codes::userNotFound);
}

// A statement a signed-in user makes with an SQL client of their own, and the SQLSTATE it is refused with.
struct PostgresDirectSqlCase {
    const char* name;
    const char* as; // "account" (the account's own role and password) or "session"
    const char* sql;
    const char* sqlState;
};

TEST_F(PostgresSignIn, AnAccountsOwnSqlCannotReachTheProvisioning) {
    addAccount(QStringLiteral("eve"), QStringLiteral("teacher"), signInSchoolA);
    const AuthSession session = signIn(QStringLiteral("eve"));
    // Logs in with the account's own role and password, as a user could with any SQL client, so
    // nothing but the server's rights stands in the way.
    auto account =
        PostgresConnection::open(PostgresLogin{ownerInfo_, postgresAccountRoleName(email("eve")), signInPassword});
    ASSERT_TRUE(account) << account.error().message.toStdString();
    auto sessionConnection = PostgresConnection::open(service_->sessionLogin(session.token).value());
    ASSERT_TRUE(sessionConnection) << sessionConnection.error().message.toStdString();

    // Has the form of a SCRAM verifier, so a call that got past the rights would not stop at the
    // verifier's form instead.
    const char* const verifier = "'SCRAM-SHA-256$4096:c2FsdA==$a2V5:a2V5'";
    // The composed statements live in named byte arrays until the test ends, because the cases
    // keep only the pointers from constData(). A temporary would leave its case pointing at freed
    // memory.
    const QByteArray resetRoot = "SELECT morvik_admin_reset_password('" + rootUid_.toUtf8() + "', " + verifier + ")";
    const QByteArray createSuper = QByteArray("SELECT morvik_admin_create_account('x@y.test', 'x', ") + verifier +
                                   ", 'superadmin', '', '', '', false)";
    const QByteArray createDirect =
        QByteArray("SELECT morvik_create_account('x@y.test', 'x', ") + verifier + ", 'superadmin', '', '', '', false)";
    const QByteArray openSession = QByteArray("SELECT * FROM morvik_open_session(") + verifier + ")";
    // 42501 is PostgreSQL's insufficient_privilege. MVA05 is not one of PostgreSQL's own states,
    // so in that row the session reaches the function and is refused by it, not by a missing
    // right. Checking the exact state also keeps a misspelled name or a wrong argument list from
    // passing as a refusal.
    const std::vector<PostgresDirectSqlCase> cases{
        {"a password reset", "account", resetRoot.constData(), "42501"},
        {"a deletion", "account", "SELECT morvik_admin_delete_account('x')", "42501"},
        {"an account made past the caller check", "account", createDirect.constData(), "42501"},
        {"an account made through the caller check", "account", createSuper.constData(), "42501"},
        {"disabling an account", "account", "SELECT morvik_set_account_disabled('x@y.test', true)", "42501"},
        {"a profile written past the row policies", "account", "SELECT morvik_write_profile('x', '[]', true, true)",
         "42501"},
        {"dropping a login", "account", "SELECT morvik_drop_login('morvik_provisioner')", "42501"},
        {"the provisioning role", "account", "SET ROLE morvik_provisioner", "42501"},
        {"the accounts", "account", "SELECT * FROM accounts", "42501"},
        {"the sessions", "session", "UPDATE sessions SET authenticated_at = now()", "42501"},
        {"the account roles", "session", "UPDATE account_roles SET app_role = 'superadmin'", "42501"},
        {"a session renewing its own sign-in", "session", "SELECT morvik_note_sign_in(session_user)", "MVA05"},
        {"a session opening another", "session", openSession.constData(), "42501"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        PostgresConnection& connection = QByteArray(each.as) == "account" ? **account : **sessionConnection;
        auto done = connection.run(each.sql);
        // Fatal, since a statement that went through has no error to read on the next line.
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().sqlState, each.sqlState) << done.error().message.toStdString();
    }

    // Run by the owner, who has the right to call the function, so the refusal concerns the
    // password's form.
    auto clearPassword =
        owner_->run("SELECT morvik_create_account('x@y.test', 'x', 'Correct-Horse-7', 'teacher', 'school-a', '', '', "
                    "false)");
    ASSERT_FALSE(clearPassword);
    EXPECT_EQ(clearPassword.error().sqlState, postgresAccountStates::invalidVerifier)
        << "a clear password is refused before it could be kept or logged";
}

TEST_F(PostgresSignIn, AnIdentityTokenStandsForItsUserForAnHour) {
    const QString uid = addAccount(QStringLiteral("tara"), QStringLiteral("teacher"), signInSchoolA);
    const AuthSession session = signIn(QStringLiteral("tara"));
    auto token = service_->issueIdentityToken(session.token);
    ASSERT_TRUE(token) << token.error().message().toStdString();
    // The server's time in milliseconds. The expiry is compared with this and not with the local
    // clock, so a difference between the two machines does not matter; a minute either way is
    // allowed.
    const qint64 serverNow = sql("SELECT (extract(epoch FROM now()) * 1000)::bigint").integer(0, 0);
    EXPECT_NEAR(static_cast<double>(token->expiresAt.toMSecsSinceEpoch() - serverNow),
                AuthenticationService::identityTokenLifetimeSeconds * 1000.0, 60 * 1000.0);

    // Checked with root's session, not the one that asked for the token: the answer must name the
    // token's user and not whoever presents it.
    EXPECT_EQ(service_->verifyIdentityToken(root_.token, token->token).value(), (AuthUser{uid, email("tara"), {}}));
    EXPECT_EQ(codeOf(service_->verifyIdentityToken(root_.token, QStringLiteral("made-up"))), codes::userTokenExpired);
    // Moves the expiry into the past instead of waiting an hour. The expired token must then get
    // the same answer as the made-up one.
    sql("UPDATE identity_tokens SET expires = now() - interval '1 second'");
    EXPECT_EQ(codeOf(service_->verifyIdentityToken(root_.token, token->token)), codes::userTokenExpired);
}

TEST_F(PostgresSignIn, InstallingAgainKeepsAccountsAndSessions) {
    addAccount(QStringLiteral("before"), QStringLiteral("teacher"), signInSchoolA);
    const AuthSession session = signIn(QStringLiteral("before"));
    // Runs over a store that already has accounts and an open session, as a repeated setup would.
    ASSERT_EQ(codeOf(installPostgresAccounts(ownerInfo_)), "ok");
    EXPECT_EQ(codeOf(service_->resumeSession(session.token)), "ok");
    // The second installation must also leave account creation working, not only keep what was
    // there.
    EXPECT_FALSE(addAccount(QStringLiteral("after"), QStringLiteral("teacher"), signInSchoolA).isEmpty());
    EXPECT_EQ(codeOf(service_->signIn(email("after"), signInPassword)), "ok");
}

TEST_F(PostgresSignIn, AnUnreachableServerIsANetworkFailureNotAnEndedSession) {
    const AuthSession session = root_;
    // Port 1 stands for an address where no server answers; the timeout bounds the wait if the
    // attempt is not refused at once.
    PostgresAuthenticationService unreachable(QStringLiteral("host=127.0.0.1 port=1 dbname=morvik connect_timeout=5"));
    EXPECT_EQ(codeOf(unreachable.signIn(email("root"), signInPassword)), codes::networkRequestFailed);
    // The token is still good. An answer of userTokenExpired would tell the caller to give up a
    // session that works again once the server is back.
    EXPECT_EQ(codeOf(unreachable.resumeSession(session.token)), codes::networkRequestFailed);
    EXPECT_EQ(codeOf(unreachable.endSession(session.token)), codes::networkRequestFailed);
}

TEST(PostgresSignInRefusal, TheSignInGuardsLockIsTooManyRequests) {
    // The guard refuses a locked role at its connection, after the password or before it.
    for (const bool passwordRequested : {true, false}) {
        // Built by hand, so the translation is tested without a server or the guard module. The
        // last field tells whether the server had asked for the password, and the code must be the
        // same either way.
        const PostgresError refused{{}, "FATAL:  too many failed sign-in attempts for this account", passwordRequested};
        EXPECT_EQ(postgresSignInRefusal(refused).code(), codes::tooManyRequests) << passwordRequested;
    }
}

} // namespace
} // namespace morvik::testing
