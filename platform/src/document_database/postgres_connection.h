#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace morvik {

// The rows of one statement, in text form unless binary was asked for.
class PostgresRows {
public:
    PostgresRows() = default;
    explicit PostgresRows(pg_result* result);

    int size() const;
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    // The value's bytes where the rows hold them, for as long as the rows live.
    QByteArrayView view(int row, int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;

private:
    std::shared_ptr<pg_result> result_;
};

// What the server refused, with its SQLSTATE (empty when the connection failed).
struct PostgresError {
    QString sqlState;
    QString message;
    // A connection that failed after the server had asked for a password: the server was reached.
    bool passwordRequested = false;

    // A conflict with a concurrent transaction: running the transaction again may succeed.
    bool isConflict() const;
    PlatformError toPlatformError() const;
};

template <class T> using PostgresResult = Result<T, PostgresError>;

// One parameter of a statement: its text, or SQL NULL.
using PostgresParameter = std::optional<QByteArray>;

// A login role's own connection: the server (a libpq connection string or URI without credentials) and
// the role's name and password, which reach libpq as keywords of their own, never inside that text.
struct PostgresLogin {
    QString connectionInfo;
    QString user;
    QString password;
};

// How a parameter or the rows travel: as text, or binary (a bytea's bytes as they are, NUL bytes and
// all, without the hex text form that doubles them).
enum class PostgresFormat { text = 0, binary = 1 };

// One connection to a PostgreSQL server. Values reach SQL only as bound parameters ($1, $2 ...) of
// `run`; `runScript` is for fixed statements without any. The statements of `run` are prepared on first
// use, so that the server parses and plans each once per connection. A connection that was lost is
// opened again by the next statement.
class PostgresConnection {
public:
    // `connectionInfo` is a libpq connection string or URI.
    static PostgresResult<std::unique_ptr<PostgresConnection>> open(const QString& connectionInfo);
    // The role and password of `login` replace any the connection string names.
    static PostgresResult<std::unique_ptr<PostgresConnection>> open(const PostgresLogin& login);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    PostgresResult<PostgresRows> run(const char* sql, const std::vector<PostgresParameter>& parameters = {});
    // The same with each parameter's format given (a missing one is text) and the rows in `rowFormat`.
    PostgresResult<PostgresRows> run(const char* sql, const std::vector<PostgresParameter>& parameters,
                                     const std::vector<PostgresFormat>& parameterFormats, PostgresFormat rowFormat);
    PostgresResult<void> runScript(const char* sql);

    // A statement of `runTogether`.
    struct Call {
        const char* sql;
        std::vector<PostgresParameter> parameters;
    };
    // Sends the statements at once and waits for their answers once (a pipeline): the rows of each, or
    // the first error, after which the rest do not run. A transaction they begin stays open either way. Each
    // is prepared before any runs, so none can name what an earlier one makes.
    PostgresResult<std::vector<PostgresRows>> runTogether(const std::vector<Call>& calls);

    // The socket the server's messages arrive on (-1 when there is none).
    int socket() const;
    // A notification of a channel this connection listens on.
    struct Notification {
        QString payload;
        // The server process of the connection that sent it.
        int sender = 0;
    };
    // Reads what has arrived without waiting; gives the notifications among it.
    PostgresResult<std::vector<Notification>> takeNotifications();
    // The server process serving this connection.
    int serverProcess() const;
    // The SCRAM-SHA-256 verifier of a password, made here: the password itself never reaches the server.
    PostgresResult<QByteArray> scramVerifier(const QString& password);
    // The connection broke (its server stopped or restarted); the next statement opens it again.
    bool isLost() const;

    pg_conn* handle() const { return connection_; }

private:
    explicit PostgresConnection(pg_conn* connection) : connection_(connection) {}
    static PostgresResult<std::unique_ptr<PostgresConnection>> adopt(pg_conn* connection);
    PostgresResult<void> ensureConnected();
    // The name of the statement prepared for `sql` on this connection; none when it cannot be prepared
    // (`error` then says why) or too many are.
    PostgresResult<std::optional<QByteArray>> prepared(const char* sql, int parameterCount);

    pg_conn* connection_;
    // The statements prepared on the current connection, by their text.
    QHash<QByteArray, QByteArray> prepared_;
};

// Quotes an identifier for SQL text that cannot take a parameter (a role or database name).
QByteArray quotedPostgresIdentifier(const QString& identifier);
// Quotes text as a string constant for SQL text that must hold the value itself (an index expression's
// field name), whatever the server's standard_conforming_strings. The server keeps no NUL in text, so
// `text` holds none.
QByteArray quotedPostgresLiteral(const QString& text);

// A value of a libpq connection string in its quotes ("'O\\'Brien'"), whatever it holds.
QString quotedPostgresConnectionValue(const QString& value);

// The login as one libpq connection string, for a class that takes only that: its connection string
// (in keyword form, not a URI) with the role and password after it, which override any it names.
QString postgresConnectionString(const PostgresLogin& login);

} // namespace morvik
