/*
 * Exercises a running PostgreSQL server that has the sign-in guard loaded, checking when repeated
 * wrong passwords turn into a lock-out and what ends one. A test creates a fresh login role, signs
 * in as it through signInAs, and tells a wrong password from a lock-out by the SQLSTATE in the
 * answer. The server and its roles are shared between tests, so they stay apart by using new role
 * names and by putting changed settings back. A super user's connection runs beside the sign-ins
 * to read settings and the server's clock.
 */
#include "auth/postgres_sign_in_guard.h"

#include "auth/authentication_service.h"
#include "document_database/postgres_connection.h"

#include "support/postgres_test_server.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <poll.h>

#include <chrono>
#include <optional>
#include <ostream>

namespace morvik::testing {
namespace {

const QString guardRightPassword = QStringLiteral("the-right-password");
const QString guardWrongPassword = QStringLiteral("a-wrong-password");
// A lock-out and a wrong password are both refusals; this state against guardWrongPasswordState is
// what tells them apart in the tests.
const QString guardLockedOutState = QStringLiteral("28000");
const QString guardLockedOutMessage = QStringLiteral("too many failed sign-in attempts");
const QString guardWrongPasswordState = QStringLiteral("28P01");
// Taken from the embedded service, so the tests follow a change there; they also need the guard to
// run with the same default, which a test below checks. Several tests fail guardLimit - 1 times
// and expect no lock-out, which only means something for a limit of at least 2.
constexpr int guardLimit = AuthenticationService::maxFailedSignIns;

// The server's answer to one sign-in: connected, or what it refused with.
struct GuardAnswer {
    bool connected = false;
    // Empty when the text held no error from the server, such as when libpq itself gave up;
    // message then holds libqp's trimmed text instead of the server's one line.
    QString sqlState;
    QString message;
};

// Lets a failed expectation print the whole answer, starting for example with "refused 28P01".
std::ostream& operator<<(std::ostream& out, const GuardAnswer& answer) {
    return out << (answer.connected ? "connected" : "refused") << ' ' << answer.sqlState.toStdString() << ' '
               << answer.message.toStdString();
}

// Signs in over TCP as libpq does, asking for the error's SQLSTATE; no password is a client that hangs up
// when the server asks for one.
GuardAnswer signInAs(const QString& role, const std::optional<QString>& password) {
    PostgresTestServer& server = PostgresTestServer::shared();
    // The passfile does not exist, so libpq cannot find a password in the user's own file;
    // otherwise a call without a password might still send one.
    QString info = server.connectionInfo(PostgresTestServer::database, role) +
                   QStringLiteral(" passfile=/nonexistent/morvik-pgpass");
    // The value is put between quotes without escaping, so a password given here must hold no
    // quote or backslash.
    if (password) info += QStringLiteral(" password='%1'").arg(*password);
    PGconn* connection = PQconnectStart(info.toUtf8().constData());
    // Verbosity shapes only messages made after it is set, and the SQLSTATE appears only in
    // verbose ones. That is why the connection is started without blocking: a blocking connect
    // would return with its error already written.
    PQsetErrorVerbosity(connection, PQERRORS_VERBOSE);
    // libpq asks that a new connection be treated as if the last poll had wanted to write.
    PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
    while (polled == PGRES_POLLING_READING || polled == PGRES_POLLING_WRITING) {
        // The socket is asked for in each round, because libpq may close it and open another while
        // connecting.
        pollfd ready{PQsocket(connection), static_cast<short>(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // The 30 seconds limit one wait, not the whole sign-in. A timeout or a failed wait leaves
        // the loop with the status not OK, so the answer is a refusal.
        if (::poll(&ready, 1, 30000) <= 0) break;
        polled = PQconnectPoll(connection);
    }
    GuardAnswer answer;
    answer.connected = PQstatus(connection) == CONNECTION_OK;
    // Copied before PQfinish, which frees the connection and its message.
    const QString error = QString::fromUtf8(PQerrorMessage(connection));
    PQfinish(connection);
    // For "FATAL:  28P01: password authentication failed" the captures are "28P01" and the text
    // after it, up to the end of that line; the further lines of a verbose message are left out.
    static const QRegularExpression serverError(QStringLiteral("(?:FATAL|ERROR):\\s+([0-9A-Z]{5}): ([^\\n]*)"));
    if (const auto match = serverError.match(error); match.hasMatch()) {
        answer.sqlState = match.captured(1);
        answer.message = match.captured(2);
    } else {
        answer.message = error.trimmed();
    }
    return answer;
}

// The program's server with the guard preloaded, login roles of its own for each test, and a super
// user's connection to look at the server.
class PostgresSignInGuard : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here ends the test before its body, but TearDown still runs, with superUser_
        // empty.
        if (!server().isRunning())
            GTEST_SKIP() << "the PostgreSQL test server cannot start (" << server().failure().toStdString() << ")";
        if (PostgresTestServer::signInGuardModule().isEmpty())
            GTEST_SKIP() << "the sign-in guard module was not built (no PostgreSQL server headers)";
        auto connection = PostgresConnection::open(superUserInfo());
        ASSERT_TRUE(connection) << connection.error().message.toStdString();
        superUser_ = std::move(*connection);
    }

    static PostgresTestServer& server() { return PostgresTestServer::shared(); }
    static QString superUserInfo() {
        return server().connectionInfo(PostgresTestServer::database, PostgresTestServer::superUser);
    }

    // A new login role whose password is guardRightPassword; roles are the server's, so each is new.
    QString newRole(const QString& prefix) const {
        // The count runs on across tests in the process, because nothing here drops the roles: the
        // prefix "morvik_a_" gives morvik_a_guard_1, and the next role made, whatever its prefix,
        // ends in 2.
        static int made = 0;
        const QString role = QStringLiteral("%1guard_%2").arg(prefix).arg(++made);
        // An empty string means the statement succeeded. The check is not fatal because a fatal
        // one cannot be used in a function that returns a value.
        EXPECT_EQ(server().runAsSuperUser(
                      QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, guardRightPassword).toUtf8()),
                  QString());
        return role;
    }

    static void expectRefusedAsWrongPassword(const QString& role, int times) {
        for (int attempt = 1; attempt <= times; ++attempt) {
            // Each attempt must still get the wrong-password state, so a lock-out that comes too
            // early fails here. With times equal to guardLimit this also shows that the failure
            // reaching the limit is itself answered as a wrong password, and the lock-out shows
            // from the next sign-in on.
            const GuardAnswer answer = signInAs(role, guardWrongPassword);
            EXPECT_FALSE(answer.connected) << "attempt " << attempt;
            EXPECT_EQ(answer.sqlState, guardWrongPasswordState) << "attempt " << attempt << ": " << answer;
        }
    }

    static void expectLockedOut(const GuardAnswer& answer) {
        EXPECT_FALSE(answer.connected);
        EXPECT_EQ(answer.sqlState, guardLockedOutState) << answer;
        EXPECT_EQ(answer.message, guardLockedOutMessage);
    }

    PostgresRows sql(const char* statement, const std::vector<PostgresParameter>& parameters = {}) const {
        auto rows = superUser_->run(statement, parameters);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? *rows : PostgresRows();
    }

    std::unique_ptr<PostgresConnection> superUser_;
};

TEST_F(PostgresSignInGuard, TheLimitOfWrongPasswordsLocksTheRoleOutEvenForTheRightOne) {
    const QString role = newRole(QStringLiteral("morvik_a_"));
    const QString other = newRole(QStringLiteral("morvik_a_"));

    expectRefusedAsWrongPassword(role, guardLimit);
    // The right password comes first, directly after the last counted failure, and the wrong one
    // next: both get the same answer, so a locked-out client does not learn whether its password
    // was right.
    expectLockedOut(signInAs(role, guardRightPassword));
    expectLockedOut(signInAs(role, guardWrongPassword));
    EXPECT_TRUE(signInAs(other, guardRightPassword).connected) << "another role is counted apart";
}

TEST_F(PostgresSignInGuard, ASuccessBeforeTheLimitForgetsTheFailures) {
    const QString role = newRole(QStringLiteral("morvik_a_"));
    // With a limit of 5 the role would fail 4 + 4 = 8 times in all. The last sign-in can work only
    // because the success in between cleared the first 4.
    expectRefusedAsWrongPassword(role, guardLimit - 1);
    ASSERT_TRUE(signInAs(role, guardRightPassword).connected);
    expectRefusedAsWrongPassword(role, guardLimit - 1);
    EXPECT_TRUE(signInAs(role, guardRightPassword).connected);
}

TEST_F(PostgresSignInGuard, AClientThatHangsUpToAskForThePasswordIsNotCounted) {
    const QString role = newRole(QStringLiteral("morvik_a_"));
    // Were these attempts counted, the role would be locked out after the loop, and the wrong
    // password that follows would get the lock-out state instead of its own.
    for (int attempt = 0; attempt < guardLimit; ++attempt) {
        const GuardAnswer answer = signInAs(role, std::nullopt);
        ASSERT_FALSE(answer.connected);
        // This text comes from libpq, not the server, so it carries no SQLSTATE and signInAs hands
        // it over whole.
        EXPECT_TRUE(answer.message.contains(QLatin1String("no password supplied"))) << answer;
    }
    expectRefusedAsWrongPassword(role, 1);
    EXPECT_TRUE(signInAs(role, guardRightPassword).connected);
}

// The gate's password is every desk's: a desk that keeps failing locks out its own address, and a desk
// at another address (here the server's local socket) still signs in as the gate.
TEST_F(PostgresSignInGuard, TheGateIsLockedOutOnlyAtTheAddressThatFailed) {
    const QString gate = newRole(QStringLiteral("morvik_gate_"));
    expectRefusedAsWrongPassword(gate, guardLimit);
    expectLockedOut(signInAs(gate, guardRightPassword));

    // The setting may list several folders separated by commas; the first one serves.
    const QString socketFolder = sql("SHOW unix_socket_directories").text(0, 0).split(u',').first().trimmed();
    // A folder as the host makes libpq use the Unix socket there, with the port as part of the
    // socket's file name. The role and password are those just refused over TCP, so only the
    // address differs.
    auto elsewhere = PostgresConnection::open(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password='%5'")
                                                  .arg(socketFolder)
                                                  .arg(server().port())
                                                  .arg(PostgresTestServer::database, gate, guardRightPassword));
    EXPECT_TRUE(elsewhere) << elsewhere.error().message.toStdString();
}

// Which roles the guard counts: the sign-in service's account and session roles, and the gate.
struct GuardedRoleCase {
    const char* name;
    // The start of the role's name; newRole completes it, or "no_such_role" does when no role is
    // to be created.
    const char* prefix;
    bool roleExists;
    // Whether the sign-in after guardLimit failures is answered with the lock-out.
    bool lockedOut;
};

// GoogleTest finds this by its name and prints the case with it, rather than as raw bytes.
void PrintTo(const GuardedRoleCase& c, std::ostream* out) {
    *out << c.name;
}

class PostgresSignInGuardRoles : public PostgresSignInGuard, public ::testing::WithParamInterface<GuardedRoleCase> {};

TEST_P(PostgresSignInGuardRoles, AreLockedOutByTheirNames) {
    const auto& c = GetParam();
    const QString role = c.roleExists ? newRole(QString::fromLatin1(c.prefix))
                                      : QString::fromLatin1(c.prefix) + QStringLiteral("no_such_role");
    // For a name without a role this also checks that the server answers as it does for a wrong
    // password, so the name's absence does not show.
    expectRefusedAsWrongPassword(role, guardLimit);
    const GuardAnswer next = signInAs(role, guardWrongPassword);
    EXPECT_FALSE(next.connected);
    EXPECT_EQ(next.sqlState, c.lockedOut ? guardLockedOutState : guardWrongPasswordState) << c.name << ": " << next;
    if (c.roleExists) {
        // The right password works exactly when the role is not counted. For such a role it comes
        // after guardLimit + 1 failures, which leave no trace. A role that does not exist has no
        // right password to try.
        EXPECT_EQ(signInAs(role, guardRightPassword).connected, !c.lockedOut) << c.name;
    }
}

// The provisioning role also starts with "morvik_", so a guard that matched only that much would
// fail its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresSignInGuardRoles,
    ::testing::Values(GuardedRoleCase{"an account role", "morvik_a_", true, true},
                      GuardedRoleCase{"a session role", "morvik_s_", true, true},
                      GuardedRoleCase{"the gate, at the address it failed from", "morvik_gate", true, true},
                      GuardedRoleCase{"an account name without a role, alike, so the answer never tells", "morvik_a_",
                                      false, true},
                      GuardedRoleCase{"the provisioning role", "morvik_provisioner_", true, false},
                      GuardedRoleCase{"a database owner's role", "school_owner_", true, false}));

TEST_F(PostgresSignInGuard, ItsLimitsDefaultToThoseOfTheEmbeddedService) {
    // The order by name fixes which row is which below. The version is left out because it is no
    // limit, and the setting is cast because pg_settings holds it as text.
    const PostgresRows rows = sql("SELECT name, setting::bigint, context FROM pg_settings "
                                  "WHERE name LIKE 'morvik_sign_in_guard.%' AND name <> 'morvik_sign_in_guard.version' "
                                  "ORDER BY name");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.text(0, 0), "morvik_sign_in_guard.lock_out");
    EXPECT_EQ(rows.integer(0, 1), AuthenticationService::lockOutSeconds);
    EXPECT_EQ(rows.text(1, 0), "morvik_sign_in_guard.max_failures");
    EXPECT_EQ(rows.integer(1, 1), AuthenticationService::maxFailedSignIns);
    EXPECT_EQ(rows.text(2, 0), "morvik_sign_in_guard.window");
    EXPECT_EQ(rows.integer(2, 1), AuthenticationService::failedSignInWindowSeconds);
    // The context "sighup" means a reload is enough, without a restart; the timing tests below
    // depend on it.
    for (int row = 0; row < rows.size(); ++row)
        EXPECT_EQ(rows.text(row, 2), "sighup") << "a reload changes " << rows.text(row, 0).toStdString();
    EXPECT_EQ(sql("SELECT current_setting($1::text)", {postgresSignInGuardVersionSetting.toUtf8()}).text(0, 0),
              QString::number(postgresSignInGuardVersion))
        << "the setup reads what the loaded guard does";
}

TEST_F(PostgresSignInGuard, TheLiftFunctionEndsALockOutForTheRolesGrantedIt) {
    QString failure;
    const auto store = server().createStore(&failure);
    ASSERT_TRUE(store) << failure.toStdString();
    ASSERT_TRUE(installPostgresSignInGuard(*store, PostgresTestServer::signInGuardModule()));
    auto storeConnection = PostgresConnection::open(*store);
    ASSERT_TRUE(storeConnection);
    // The lift function is granted and called in the store's own schema, whose name is asked of
    // the server here.
    auto schemaRows = (*storeConnection)->run("SELECT current_schema()");
    ASSERT_TRUE(schemaRows);
    const QString schema = schemaRows->text(0, 0);

    const QString resetter = newRole(QStringLiteral("password_resetter_"));
    const QString stranger = newRole(QStringLiteral("stranger_"));
    // Both roles get USAGE on the schema, so that only EXECUTE separates them. Without it the
    // stranger would be refused at the schema with the same SQLSTATE, and the test would prove
    // nothing about the function.
    ASSERT_EQ(server().runAsSuperUser(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2, %3; "
                                                     "GRANT EXECUTE ON FUNCTION %1.%4 TO %2")
                                          .arg(schema, resetter, stranger, postgresSignInGuardLiftFunction)
                                          .toUtf8()),
              QString());
    const QString locked = newRole(QStringLiteral("morvik_a_"));
    expectRefusedAsWrongPassword(locked, guardLimit);

    // Signs in as the given role and lifts the lock-out of the locked one. The call names the
    // function without its schema, so the connection is given the schema to find it in.
    auto lift = [&](const QString& as) -> PostgresResult<PostgresRows> {
        auto connection = PostgresConnection::open(server().connectionInfo(PostgresTestServer::database, as, schema) +
                                                   QStringLiteral(" password='%1'").arg(guardRightPassword));
        if (!connection) return connection.error();
        return (*connection)->run("SELECT morvik_sign_in_guard_lift($1)", {locked.toUtf8()});
    };
    const auto refused = lift(stranger);
    ASSERT_FALSE(refused) << "EXECUTE is not PUBLIC's";
    EXPECT_EQ(refused.error().sqlState, "42501") << refused.error().message.toStdString();
    // The refused call must have changed nothing: the role is still locked out before the granted
    // role lifts it.
    expectLockedOut(signInAs(locked, guardRightPassword));

    const auto lifted = lift(resetter);
    EXPECT_TRUE(lifted) << lifted.error().message.toStdString();
    EXPECT_TRUE(signInAs(locked, guardRightPassword).connected);
}

// The guard with a short window or lock-out, set as an operator would (ALTER SYSTEM and a reload) and
// put back afterwards. Time passes by waiting on the server's clock until a known moment has passed.
class PostgresSignInGuardTimes : public PostgresSignInGuard {
protected:
    void TearDown() override {
        // Also covers a test skipped in SetUp, where there is no superUser_ to run statements
        // with.
        if (!changed_) return;
        // Each reset is sent on its own, since ALTER SYSTEM cannot run in a transaction block and
        // several statements sent together form one.
        for (const char* setting : {"morvik_sign_in_guard.window", "morvik_sign_in_guard.lock_out"})
            run(QByteArray("ALTER SYSTEM RESET \"") + setting + '"');
        // Waiting for the defaults keeps the next test from starting with the short times.
        reloadUntil(QStringLiteral("morvik_sign_in_guard.window"), AuthenticationService::failedSignInWindowSeconds);
        reloadUntil(QStringLiteral("morvik_sign_in_guard.lock_out"), AuthenticationService::lockOutSeconds);
    }

    void useSeconds(const char* setting, int seconds) {
        // Set before the statement runs, so that TearDown restores the settings even when a later
        // step here fails.
        changed_ = true;
        // The names and the number are this file's own: ALTER SYSTEM takes no parameters. A name is quoted
        // whole ("window" is a keyword of SQL).
        run(QStringLiteral("ALTER SYSTEM SET \"%1\" = %2").arg(QString::fromLatin1(setting)).arg(seconds).toUtf8());
        reloadUntil(QString::fromLatin1(setting), seconds);
    }

    void run(const QByteArray& statement) {
        const auto done = superUser_->runScript(statement.constData());
        // A fatal failure returns from this helper only; the caller carries on, with the test
        // marked as failed.
        ASSERT_TRUE(done) << statement.toStdString() << ": " << done.error().message.toStdString();
    }

    // Reloads the configuration and waits until a new connection, as a sign-in is, has the value.
    void reloadUntil(const QString& setting, qint64 value) {
        // This only signals the server and returns before the new value is in force, hence the
        // loop below.
        run("SELECT pg_reload_conf()");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // A connection opened earlier takes up a reload in its own time, so its value would
            // not show what a new sign-in gets.
            auto fresh = PostgresConnection::open(superUserInfo());
            ASSERT_TRUE(fresh) << fresh.error().message.toStdString();
            auto rows = (*fresh)->run("SELECT setting::bigint FROM pg_settings WHERE name = $1", {setting.toUtf8()});
            ASSERT_TRUE(rows && rows->size() == 1);
            if (rows->integer(0, 0) == value) return;
        }
        FAIL() << "the server did not take " << setting.toStdString() << " = " << value;
    }

    // Waits until `seconds` have passed on the server's clock since now.
    void letSecondsPass(int seconds) {
        // The start is read after the failures the caller made, so a full wait from here is also a
        // full wait since the last of them. From 12:00:00.4, one second ends at 12:00:01.4.
        const QByteArray start = sql("SELECT clock_timestamp()::text").bytes(0, 0);
        const QByteArray count = QByteArray::number(seconds);
        sql("SELECT pg_sleep_until($1::timestamptz + make_interval(secs => $2::int))", {start, count});
        // Checks the server's clock again, so that a wait that failed or ended early is reported
        // here and not as a wrong count later.
        ASSERT_EQ(sql("SELECT clock_timestamp() >= $1::timestamptz + make_interval(secs => $2::int)", {start, count})
                      .text(0, 0),
                  "t");
    }

    bool changed_ = false;
};

TEST_F(PostgresSignInGuardTimes, FailuresOutsideTheWindowNoLongerCount) {
    useSeconds("morvik_sign_in_guard.window", 1);
    const QString role = newRole(QStringLiteral("morvik_a_"));
    // With a limit of 5 this makes 4 failures, and the one after the wait is the fifth. If the
    // first 4 still counted, the right password would then be refused.
    expectRefusedAsWrongPassword(role, guardLimit - 1);
    letSecondsPass(1);
    expectRefusedAsWrongPassword(role, 1);
    EXPECT_TRUE(signInAs(role, guardRightPassword).connected);
}

TEST_F(PostgresSignInGuardTimes, TheLockOutEndsAfterItsTimeWithAFreshCount) {
    // Only the lock-out is shortened. The window keeps its default, so the passing of the
    // lock-out, not the ageing of the failures, is what lets the role in again.
    useSeconds("morvik_sign_in_guard.lock_out", 1);
    const QString role = newRole(QStringLiteral("morvik_a_"));
    expectRefusedAsWrongPassword(role, guardLimit);
    letSecondsPass(1);
    // The failures that caused the lock-out are still within the window, and count no more.
    expectRefusedAsWrongPassword(role, 1);
    EXPECT_TRUE(signInAs(role, guardRightPassword).connected);
}

} // namespace
} // namespace morvik::testing
