/*
 * Builds a private PostgreSQL cluster in a fresh temporary folder, serves it on a local port, and
 * hands out connection strings to schemas in it. The constructor runs the whole start and keeps a
 * failure as text instead of throwing, so callers check isRunning() before using the server.
 * Programs are spawned without a shell, with their output appended to a log whose last lines
 * become the failure text. SQL of the super user goes through one libpq connection, opened on
 * first use and dropped by startAgain. The destructor closes that connection, stops the server and
 * then removes the folder.
 */
#include "support/postgres_test_server.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace morvik::testing {

namespace {

const char* const serverUser = "postgres";

// A port of 127.0.0.1 that nothing listens on now.
int freeLocalPort() {
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
    // probe is closed before returning, so the port is free but not reserved. 0 means that no port
    // was found.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 0;
    socklen_t length = sizeof address;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

// Runs a program with its arguments (no shell) and gives its exit status, -1 when it did not run.
int runProgram(const std::vector<std::string>& command, const QString& logPath) {
    // The pointers refer to the strings in `command`, which must stay unchanged until the spawn;
    // argv has to end with a null pointer.
    std::vector<char*> argv;
    for (const auto& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = logPath.toStdString();
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier programs in the same log. The error stream is
    // duplicated from standard output afterwards, so this action must come first.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    // A program given with a slash in its path is run from there; a bare name such as runuser is
    // searched for on PATH.
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status, so it counts as -1 like one that never ran.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Trust for the super user and local sockets; SCRAM passwords for every other role's host connections.
bool requirePasswordsOfOtherRoles(const QString& data, const QString& superUser) {
    QFile rules(data + QStringLiteral("/pg_hba.conf"));
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // PostgreSQL applies the first line that matches, so the super user's line must stand before
    // the one for all roles; the other way round it would be asked for a password too.
    const QByteArray text = "local all all trust\nhost all " + superUser.toUtf8() +
                            " 127.0.0.1/32 trust\nhost all all 127.0.0.1/32 scram-sha-256\n";
    return rules.write(text) == text.size();
}

QString lastLines(const QString& path, int count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Trimming drops the final newline, which would otherwise count as an empty last line.
    const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
    // With 5 lines and a count of 3 this starts at index 2; with 2 lines the start is held at 0
    // and both are given.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QStringLiteral(" | "));
}

} // namespace

QString PostgresTestServer::signInGuardModule() {
    return shared().signInGuardModule_;
}

// The function's static is built once, on the first call, and destroyed at program exit, which
// stops the server.
PostgresTestServer& PostgresTestServer::shared() {
    static PostgresTestServer server;
    return server;
}

std::unique_ptr<PostgresTestServer> PostgresTestServer::startAnother() {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PostgresTestServer>(new PostgresTestServer());
}

int PostgresTestServer::runClientProgram(const QString& program, const QStringList& arguments, const QString& logPath) {
    std::vector<std::string> command{(binaries + QLatin1Char('/') + program).toStdString()};
    for (const QString& argument : arguments)
        command.push_back(argument.toStdString());
    return runProgram(command, logPath);
}

PostgresTestServer::PostgresTestServer() {
    running_ = start();
}

// Runs after a failed start as well, so each step checks what was reached: `started_` tells that a
// server was launched, `folder_` that there is something to remove. The server must stop before
// its data folder goes.
PostgresTestServer::~PostgresTestServer() {
    if (superUserConnection_) PQfinish(superUserConnection_);
    if (started_)
        runServerProgram(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"),
                          QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}

bool PostgresTestServer::runServerProgram(const QString& program, const QStringList& arguments) {
    std::vector<std::string> command;
    // The server refuses to run as root.
    if (::geteuid() == 0) command = {"runuser", "-u", serverUser, "--"};
    command.push_back((binaries + QLatin1Char('/') + program).toStdString());
    for (const QString& argument : arguments)
        command.push_back(argument.toStdString());
    // The log is opened in the spawned child before runuser changes the user, so the server's user
    // needs no right to open it.
    return runProgram(command, folder_ + QStringLiteral("/server.log")) == 0;
}

// Prepares folder, cluster and access rules in that order, then launches and creates the test
// database. Each early return leaves its reason in `failure_`.
bool PostgresTestServer::start() {
    if (!QFileInfo(binaries + QStringLiteral("/initdb")).isExecutable()) {
        failure_ = QStringLiteral("no PostgreSQL server programs in ") + binaries;
        return false;
    }
    // mkdtemp replaces the X's in place, so the pattern has to be a writable buffer; afterwards it
    // holds the real path.
    QByteArray pattern = (QDir::tempPath() + QStringLiteral("/morvik-postgres-XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(pattern.data())) {
        failure_ = QStringLiteral("no temporary folder for the server");
        return false;
    }
    folder_ = QString::fromLocal8Bit(pattern);
    if (::geteuid() == 0) {
        // mkdtemp makes the folder accessible to its owner alone, so as root it must be given to
        // the server's user before initdb can write there.
        const passwd* user = ::getpwnam(serverUser);
        if (!user || ::chown(pattern.constData(), user->pw_uid, user->pw_gid) != 0) {
            failure_ = QStringLiteral("running as root, and there is no \"postgres\" user to run the server as");
            return false;
        }
    }
#ifdef MORVIK_SIGN_IN_GUARD_MODULE
    // The build may lie in a folder the server's user cannot enter (a private temporary folder).
    const QString guardCopy = folder_ + QStringLiteral("/morvik_sign_in_guard.so");
    if (!QFile::copy(QStringLiteral(MORVIK_SIGN_IN_GUARD_MODULE), guardCopy) ||
        !QFile::setPermissions(guardCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther)) {
        failure_ = QStringLiteral("the sign-in guard module could not be copied into the server's folder");
        return false;
    }
    signInGuardModule_ = guardCopy;
#endif
    const QString log = folder_ + QStringLiteral("/server.log");
    const QString data = folder_ + QStringLiteral("/data");
    if (!runServerProgram(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                           QStringLiteral("-U"), superUser, QStringLiteral("-E"), QStringLiteral("UTF8"),
                           QStringLiteral("--locale=C"), QStringLiteral("--no-sync")})) {
        failure_ = QStringLiteral("initdb failed: ") + lastLines(log, 3);
        return false;
    }
    // Done between initdb, which writes its own pg_hba.conf, and the launch, when the server reads
    // it.
    if (!requirePasswordsOfOtherRoles(data, superUser)) {
        failure_ = QStringLiteral("the server's pg_hba.conf could not be written");
        return false;
    }
    // A port found free may be taken before the server binds it: another one is tried then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freeLocalPort();
        if (port_ == 0) break;
        if (launch()) {
            // Set before the database is made, so that the destructor stops the server even if
            // that step fails.
            started_ = true;
            // A new cluster has no test database yet, so this connects to the "postgres" database
            // that initdb creates.
            const QByteArray info = connectionInfo(QStringLiteral("postgres"), superUser).toUtf8();
            PGconn* connection = PQconnectdb(info.constData());
            QString created;
            if (PQstatus(connection) != CONNECTION_OK) {
                created = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
            } else {
                const QByteArray create = "CREATE DATABASE " + database.toUtf8();
                PGresult* result = PQexec(connection, create.constData());
                if (PQresultStatus(result) != PGRES_COMMAND_OK)
                    created = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
                PQclear(result);
            }
            // The error texts are copied into `created` before this, because they belong to the
            // result and the connection.
            PQfinish(connection);
            if (created.isEmpty()) return true;
            failure_ = QStringLiteral("the test database could not be made: ") + created;
            return false;
        }
    }
    failure_ = QStringLiteral("the server did not start: ") + lastLines(folder_ + QStringLiteral("/postgres.log"), 3);
    return false;
}

bool PostgresTestServer::launch() {
    // Without fsync a commit is on disk once written to the system, which keeps it when the server
    // crashes: a commit the server acknowledged survives stopAbruptly (synchronous_commit stays on).
    QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                     "-c full_page_writes=off")
                          .arg(port_)
                          .arg(folder_);
    if (!signInGuardModule_.isEmpty())
        options += QStringLiteral(" -c shared_preload_libraries='%1'").arg(signInGuardModule_);
    return runServerProgram(QStringLiteral("pg_ctl"),
                            {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-o"), options,
                             QStringLiteral("-l"), folder_ + QStringLiteral("/postgres.log"), QStringLiteral("-w"),
                             QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
}

bool PostgresTestServer::stopAbruptly() {
    // `running_` turns false only when pg_ctl reports success; a failed stop leaves the server
    // counted as running.
    if (!running_) return false;
    running_ = !runServerProgram(QStringLiteral("pg_ctl"),
                                 {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"),
                                  QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    return !running_;
}

bool PostgresTestServer::startAgain() {
    // A server that never came up has no cluster to resume. The launch reuses `port_`, so
    // connection strings given out earlier remain valid.
    if (!started_) return false;
    if (!running_) running_ = launch();
    // The super user's connection went with the old server.
    if (superUserConnection_) PQfinish(std::exchange(superUserConnection_, nullptr));
    return running_;
}

QString PostgresTestServer::connectionInfo(const QString& databaseName, const QString& role,
                                           const QString& schema) const {
    // For store_1 on port 5433 the string ends in "port=5433 dbname=morvik_test user=morvik_test
    // connect_timeout=10 options='-c search_path=store_1'". The names go in as they are, so they
    // must hold no spaces or quotes.
    QString info = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 connect_timeout=10")
                       .arg(port_)
                       .arg(databaseName, role);
    if (!schema.isEmpty()) info += QStringLiteral(" options='-c search_path=%1'").arg(schema);
    return info;
}

QString PostgresTestServer::runAsSuperUser(const QByteArray& sql) {
    // One connection serves the whole program: making one is slow on a busy machine.
    if (!superUserConnection_) {
        const QByteArray info = connectionInfo(database, superUser).toUtf8();
        superUserConnection_ = PQconnectdb(info.constData());
    }
    // A connection that has failed is tried once more with the same parameters before its error is
    // given back.
    if (PQstatus(superUserConnection_) != CONNECTION_OK) PQreset(superUserConnection_);
    if (PQstatus(superUserConnection_) != CONNECTION_OK)
        return QString::fromUtf8(PQerrorMessage(superUserConnection_)).trimmed();
    QString problem;
    PGresult* result = PQexec(superUserConnection_, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    // Statements with and without rows both count as success; the rows themselves are dropped.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        problem = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    return problem;
}

std::optional<QString> PostgresTestServer::createStore(QString* failure) {
    // The name is made here from a counter, never from outside.
    const QString schema = QStringLiteral("store_%1").arg(++stores_);
    const QString problem = runAsSuperUser("CREATE SCHEMA " + schema.toUtf8());
    if (!problem.isEmpty()) {
        if (failure) *failure = problem;
        return std::nullopt;
    }
    return connectionInfo(database, superUser, schema);
}

} // namespace morvik::testing
