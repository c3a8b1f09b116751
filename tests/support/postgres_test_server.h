#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

struct pg_conn;

namespace morvik::testing {

// A throw-away PostgreSQL server for the tests of one test program: a cluster made with initdb in a
// temporary folder, served on a free port of 127.0.0.1 only, started on first use and stopped (its
// folder removed) when the program ends. Tests running as root run the server as the "postgres"
// user, which owns the folder. When the server cannot start, failure() says why.
class PostgresTestServer {
public:
    static inline const QString binaries = QStringLiteral("/usr/lib/postgresql/15/bin");
    static inline const QString superUser = QStringLiteral("morvik_test");

    // The sign-in guard module the server preloads: a copy in the server's own folder, so that the
    // server's user reads it whatever folder the build lies in. Empty when it was not built or the
    // server did not start.
    static QString signInGuardModule();

    // The program's server, started when first asked for.
    static PostgresTestServer& shared();
    // A server of the caller's own besides the shared one (to bring a cloud to another server), stopped
    // and removed when it goes.
    static std::unique_ptr<PostgresTestServer> startAnother();
    ~PostgresTestServer();
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    bool isRunning() const { return running_; }
    const QString& failure() const { return failure_; }
    int port() const { return port_; }

    // The database the stores are made in.
    static inline const QString database = QStringLiteral("morvik_test");

    // The connection string of a new empty store (a schema of its own, first on the search path) for
    // the super user; none, with the reason in `failure`, when it could not be made.
    std::optional<QString> createStore(QString* failure = nullptr);
    // The connection string of a database for a role, with `schema` first on the search path.
    QString connectionInfo(const QString& database, const QString& role, const QString& schema = {}) const;
    // Runs fixed SQL as the super user in the test database; the error text, empty on success.
    QString runAsSuperUser(const QByteArray& sql);

    // Runs one of PostgreSQL's client programs (pg_dump, psql, ...) with its arguments, no shell, as
    // the test's user; its output and errors go to `logPath`. Gives its exit status, -1 when it did not run.
    static int runClientProgram(const QString& program, const QStringList& arguments, const QString& logPath);

    // Stops the server at once, as a crash would (pg_ctl stop -m immediate): the connections of its
    // clients break wherever they are. Gives whether it stopped.
    bool stopAbruptly();
    // Starts the stopped server again on the same port and folder; gives whether it runs.
    bool startAgain();

private:
    PostgresTestServer();
    bool start();
    // Runs pg_ctl start on `port_`; gives whether the server came up.
    bool launch();
    // Runs one of the server's programs (as the server's user), its output going to the log.
    bool runServerProgram(const QString& program, const QStringList& arguments);

    QString folder_;
    QString signInGuardModule_;
    int port_ = 0;
    bool started_ = false;
    bool running_ = false;
    QString failure_;
    int stores_ = 0;
    pg_conn* superUserConnection_ = nullptr;
};

} // namespace morvik::testing
