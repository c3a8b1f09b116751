/*
 * Wraps one libpq connection and turns its raw results into rows or errors. run and runTogether
 * first make sure of the connection, then look up or prepare each statement by its text, send it
 * and pass the result to rowsOf. prepared_ has to mirror the server session, so it is emptied
 * wherever the connection is reset. The quoting functions at the end serve SQL and connection text
 * that cannot take a bound value.
 */
#include "document_database/postgres_connection.h"

#include <libpq-fe.h>

namespace morvik {

namespace {

// The server's notices ("already exists, skipping") are not errors; they are not printed.
void ignoreNotice(void*, const char*) {}

PostgresError connectionError(pg_conn* connection) {
    // The empty SQLSTATE makes toPlatformError report "unavailable". The message lives in the
    // connection, so this has to run before PQfinish.
    return PostgresError{QString(), QString::fromUtf8(PQerrorMessage(connection)).trimmed(),
                         PQconnectionUsedPassword(connection) != 0};
}

} // namespace

PostgresRows::PostgresRows(pg_result* result) : result_(result, &PQclear) {}

int PostgresRows::size() const {
    return result_ ? PQntuples(result_.get()) : 0;
}

// Tells NULL from an empty value, which bytes, view and text do not: they give an empty result for
// both, and integer gives 0.
bool PostgresRows::isNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

QByteArray PostgresRows::bytes(int row, int column) const {
    return QByteArray(PQgetvalue(result_.get(), row, column), PQgetlength(result_.get(), row, column));
}

QByteArrayView PostgresRows::view(int row, int column) const {
    return QByteArrayView(PQgetvalue(result_.get(), row, column), PQgetlength(result_.get(), row, column));
}

QString PostgresRows::text(int row, int column) const {
    return QString::fromUtf8(PQgetvalue(result_.get(), row, column), PQgetlength(result_.get(), row, column));
}

qint64 PostgresRows::integer(int row, int column) const {
    return view(row, column).toLongLong();
}

bool PostgresError::isConflict() const {
    // serialization_failure and deadlock_detected.
    return sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01");
}

PlatformError PostgresError::toPlatformError() const {
    // Class 08 is a connection exception, and 57P covers states such as 57P01, an administrator's
    // shutdown. A cancelled query, 57014, does not start with 57P and ends as internal, like a
    // unique violation, 23505.
    if (sqlState.isEmpty() || sqlState.startsWith(QLatin1String("08")) || sqlState.startsWith(QLatin1String("57P")))
        return PlatformError(errorCodes::unavailable,
                             QStringLiteral("The document server cannot be reached: ") + message);
    if (isConflict())
        return PlatformError(errorCodes::aborted, QStringLiteral("A concurrent change conflicted: ") + message);
    if (sqlState == QLatin1String("42501")) return PlatformError(errorCodes::permissionDenied, message);
    // Data exceptions: a value the server cannot hold.
    if (sqlState.startsWith(QLatin1String("22"))) return PlatformError(errorCodes::invalidArgument, message);
    return PlatformError(errorCodes::internal, QStringLiteral("The document server failed: ") + message);
}

PostgresResult<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const QString& connectionInfo) {
    return adopt(PQconnectdb(connectionInfo.toUtf8().constData()));
}

PostgresResult<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const PostgresLogin& login) {
    const QByteArray info = login.connectionInfo.toUtf8();
    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    // Later keywords win over what the expanded "dbname" text holds.
    const char* const keywords[] = {"dbname", "user", "password", nullptr};
    // Bare pointers into the byte arrays above, which have to live until the call returns. libpq
    // passes over an empty value, so an empty user or password leaves the one in the connection
    // string in force.
    const char* const values[] = {info.constData(), user.constData(), password.constData(), nullptr};
    return adopt(PQconnectdbParams(keywords, values, 1));
}

PostgresResult<std::unique_ptr<PostgresConnection>> PostgresConnection::adopt(pg_conn* connection) {
    if (!connection) return PostgresError{QString(), QStringLiteral("out of memory")};
    if (PQstatus(connection) != CONNECTION_OK) {
        // libpq returns an object even when connecting failed, and it must be finished; the
        // message is copied first because it lives in that object.
        PostgresError error = connectionError(connection);
        PQfinish(connection);
        return error;
    }
    PQsetNoticeProcessor(connection, &ignoreNotice, nullptr);
    return std::unique_ptr<PostgresConnection>(new PostgresConnection(connection));
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection_);
}

PostgresResult<void> PostgresConnection::ensureConnected() {
    // PQstatus only tells what libpq saw last, without asking the server. After a loss while idle
    // this passes, the statement fails, and the next call opens the connection again.
    if (PQstatus(connection_) == CONNECTION_OK) return {};
    // The new session has none of the old one's prepared statements.
    prepared_.clear();
    PQreset(connection_);
    if (PQstatus(connection_) != CONNECTION_OK) return connectionError(connection_);
    return {};
}

namespace {

PostgresResult<PostgresRows> rowsOf(pg_conn* connection, pg_result* result) {
    if (!result) return connectionError(connection);
    PostgresRows rows(result);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return rows;
    // An error made by libpq itself, such as a connection lost midway, carries no SQLSTATE and so
    // counts as unavailable.
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return PostgresError{state ? QString::fromLatin1(state) : QString(),
                         QString::fromUtf8(PQresultErrorMessage(result)).trimmed()};
}

} // namespace

PostgresResult<std::optional<QByteArray>> PostgresConnection::prepared(const char* sql, int parameterCount) {
    // Statements made from values (a role's name) stay unprepared past this many.
    constexpr qsizetype maxPrepared = 256;
    const QByteArray text(sql);
    if (const auto known = prepared_.constFind(text); known != prepared_.cend()) return std::optional(*known);
    // Success without a name: the callers then send the SQL text itself. Statements already known
    // were found above and keep their names.
    if (prepared_.size() >= maxPrepared) return std::optional<QByteArray>();
    // The size can number the names only because entries are never removed one by one: with 3
    // known the next is morvik_4. Single removals would hand out a name the session still holds.
    const QByteArray name = "morvik_" + QByteArray::number(prepared_.size() + 1);
    auto made = rowsOf(connection_, PQprepare(connection_, name.constData(), sql, parameterCount, nullptr));
    if (!made) return made.error();
    // Recorded only once the server accepted it, so a failed statement is tried again next time. A
    // rollback does not undo a prepared statement, so the entry stays valid.
    prepared_.insert(text, name);
    return std::optional(name);
}

PostgresResult<PostgresRows> PostgresConnection::run(const char* sql,
                                                     const std::vector<PostgresParameter>& parameters) {
    return run(sql, parameters, {}, PostgresFormat::text);
}

PostgresResult<PostgresRows> PostgresConnection::run(const char* sql, const std::vector<PostgresParameter>& parameters,
                                                     const std::vector<PostgresFormat>& parameterFormats,
                                                     PostgresFormat rowFormat) {
    if (auto connected = ensureConnected(); !connected) return connected.error();
    const int parameterCount = static_cast<int>(parameters.size());
    auto statement = prepared(sql, parameterCount);
    if (!statement) return statement.error();
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    values.reserve(parameters.size());
    lengths.reserve(parameters.size());
    formats.reserve(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& parameter = parameters[i];
        // A null pointer is SQL NULL, while an empty array arrives as an empty value. For text,
        // libpq ignores the length and reads up to the first NUL.
        values.push_back(parameter ? parameter->constData() : nullptr);
        lengths.push_back(parameter ? static_cast<int>(parameter->size()) : 0);
        // With formats {binary} and three parameters, the first goes as binary and the other two
        // as text.
        formats.push_back(static_cast<int>(i < parameterFormats.size() ? parameterFormats[i] : PostgresFormat::text));
    }
    pg_result* result = *statement
                            ? PQexecPrepared(connection_, (*statement)->constData(), parameterCount, values.data(),
                                             lengths.data(), formats.data(), static_cast<int>(rowFormat))
                            : PQexecParams(connection_, sql, parameterCount, nullptr, values.data(), lengths.data(),
                                           formats.data(), static_cast<int>(rowFormat));
    return rowsOf(connection_, result);
}

PostgresResult<std::vector<PostgresRows>> PostgresConnection::runTogether(const std::vector<Call>& calls) {
    if (auto connected = ensureConnected(); !connected) return connected.error();
    // Prepared before the pipeline starts: preparing waits for the server's answer.
    std::vector<std::optional<QByteArray>> names;
    names.reserve(calls.size());
    for (const auto& call : calls) {
        auto statement = prepared(call.sql, static_cast<int>(call.parameters.size()));
        if (!statement) return statement.error();
        names.push_back(*statement);
    }
    // From here on errors are collected in failure instead of returned, because the pipeline must
    // be left below before the connection can serve run again.
    if (PQenterPipelineMode(connection_) == 0) return connectionError(connection_);
    bool sent = true;
    for (std::size_t i = 0; i < calls.size() && sent; ++i) {
        const auto& parameters = calls[i].parameters;
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& parameter : parameters) {
            values.push_back(parameter ? parameter->constData() : nullptr);
            lengths.push_back(parameter ? static_cast<int>(parameter->size()) : 0);
        }
        const int count = static_cast<int>(parameters.size());
        sent = names[i] ? PQsendQueryPrepared(connection_, names[i]->constData(), count, values.data(), lengths.data(),
                                              nullptr, 0) != 0
                        : PQsendQueryParams(connection_, calls[i].sql, count, nullptr, values.data(), lengths.data(),
                                            nullptr, 0) != 0;
    }
    std::optional<PostgresError> failure;
    // The sync marks the end of the batch. Statements outside an explicit transaction run as one
    // up to it, so an error undoes those before it.
    if (!sent || PQpipelineSync(connection_) == 0) failure = connectionError(connection_);
    std::vector<PostgresRows> answers;
    answers.reserve(calls.size());
    if (!failure) {
        // Each statement's result is followed by a null one; the pipeline ends with the sync's.
        for (std::size_t i = 0; i < calls.size(); ++i) {
            pg_result* result = PQgetResult(connection_);
            if (!result) {
                failure = connectionError(connection_);
                break;
            }
            // Reads on to the null that closes this statement's results; otherwise the next turn
            // would take it for a missing answer.
            while (pg_result* extra = PQgetResult(connection_))
                PQclear(extra);
            // Follows a failed statement, whose error is already kept. Of four calls with the
            // second failing, the third and fourth end up here and the caller gets the second's
            // error.
            if (PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
                PQclear(result);
                continue;
            }
            auto rows = rowsOf(connection_, result);
            if (!rows && !failure) failure = rows.error();
            if (rows) answers.push_back(std::move(*rows));
        }
        // The sync's result has to be fetched even after a failed statement, or leaving the
        // pipeline fails; on a broken connection there is none to wait for.
        if (!failure || PQstatus(connection_) == CONNECTION_OK) {
            pg_result* synced = PQgetResult(connection_);
            if (!synced || PQresultStatus(synced) != PGRES_PIPELINE_SYNC) {
                if (!failure) failure = connectionError(connection_);
            }
            if (synced) PQclear(synced);
        }
    }
    // A connection that cannot leave the pipeline is broken; the next statement opens it again.
    if (PQexitPipelineMode(connection_) == 0) {
        PQreset(connection_);
        prepared_.clear();
        if (!failure) failure = connectionError(connection_);
    }
    if (failure) return *failure;
    return answers;
}

PostgresResult<void> PostgresConnection::runScript(const char* sql) {
    if (auto connected = ensureConnected(); !connected) return connected.error();
    // PQexec takes several statements separated by semicolons, runs them as one transaction unless
    // the text has its own BEGIN or COMMIT, and stops at the first error.
    auto rows = rowsOf(connection_, PQexec(connection_, sql));
    if (!rows) return rows.error();
    return {};
}

int PostgresConnection::socket() const {
    // A reset opens another socket, so a watcher has to ask again after one.
    return PQsocket(connection_);
}

PostgresResult<std::vector<PostgresConnection::Notification>> PostgresConnection::takeNotifications() {
    // Does not reconnect: a new session would listen on nothing, and the error tells the caller to
    // listen anew. PQnotifies only hands out what has already been read, so this goes first.
    if (PQconsumeInput(connection_) == 0) return connectionError(connection_);
    std::vector<Notification> notifications;
    while (PGnotify* notification = PQnotifies(connection_)) {
        notifications.push_back(Notification{QString::fromUtf8(notification->extra), notification->be_pid});
        PQfreemem(notification);
    }
    return notifications;
}

int PostgresConnection::serverProcess() const {
    return PQbackendPID(connection_);
}

PostgresResult<QByteArray> PostgresConnection::scramVerifier(const QString& password) {
    // The algorithm is named below, which spares libpq from asking the server for its setting. The
    // salt is random, so two verifiers of one password differ.
    const QByteArray utf8 = password.toUtf8();
    // The role name does not enter a SCRAM verifier.
    char* verifier = PQencryptPasswordConn(connection_, utf8.constData(), "", "scram-sha-256");
    if (!verifier) return connectionError(connection_);
    QByteArray text(verifier);
    PQfreemem(verifier);
    return text;
}

bool PostgresConnection::isLost() const {
    return PQstatus(connection_) == CONNECTION_BAD;
}

QByteArray quotedPostgresIdentifier(const QString& identifier) {
    QByteArray quoted = identifier.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QString quotedPostgresConnectionValue(const QString& value) {
    // libpq's quoting: the value in single quotes, a quote or a backslash in it escaped.
    QString quoted = value;
    // Backslashes go first, or the ones added for quotes would be doubled in turn: O'Brien becomes
    // 'O\'Brien'.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

QString postgresConnectionString(const PostgresLogin& login) {
    QString info = login.connectionInfo;
    if (!login.user.isEmpty()) info += QStringLiteral(" user=") + quotedPostgresConnectionValue(login.user);
    if (!login.password.isEmpty()) info += QStringLiteral(" password=") + quotedPostgresConnectionValue(login.password);
    return info;
}

QByteArray quotedPostgresLiteral(const QString& text) {
    QByteArray quoted = text.toUtf8();
    // An escape string constant takes backslashes as escapes in every server setting.
    quoted.replace('\\', "\\\\");
    // Doubles the quote without adding a backslash, so the order of the two steps does not matter
    // here: it's a\b becomes E'it''s a\\b'.
    quoted.replace('\'', "''");
    return "E'" + quoted + '\'';
}

} // namespace morvik
