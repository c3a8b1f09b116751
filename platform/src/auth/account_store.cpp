/*
 * Keeps accounts, sessions, identity tokens, failed sign-ins, lock-outs and the mail outbox in one
 * SQLite database. Nearly every method is one or two SQL statements handed to a small chain of
 * helpers: one binds and steps, the next collects rows, and two more reduce them to a first row or
 * a single number. Errors travel up this chain unchanged, as results rather than exceptions. A
 * store must have its schema created before any other call, which both ways of opening it see to.
 */
#include "auth/account_store.h"

#include "document_database/sqlite_connection.h"
#include "storage/private_files.h"

#include <variant>

namespace morvik {

namespace {

constexpr int schemaVersion = 1;

// Each statement has IF NOT EXISTS, so running the script on an existing store leaves its tables
// as they are; for the same reason a column edited here does not reach a table that already
// exists. No table refers to accounts by a foreign key, so deleting an account does not delete its
// sessions or identity tokens. failed_sign_ins has no unique key: two failures for one e-mail in
// the same millisecond are two rows and both count.
constexpr const char* accountSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    uid TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash BLOB NOT NULL,
    disabled INTEGER NOT NULL DEFAULT 0,
    photo_url TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_digest BLOB PRIMARY KEY,
    uid TEXT NOT NULL,
    authenticated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_uid ON sessions (uid);
CREATE TABLE IF NOT EXISTS identity_tokens (
    token_digest BLOB PRIMARY KEY,
    uid TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS identity_tokens_by_uid ON identity_tokens (uid);
CREATE TABLE IF NOT EXISTS failed_sign_ins (
    email TEXT NOT NULL,
    failed_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS failed_sign_ins_by_email ON failed_sign_ins (email, failed_at);
CREATE TABLE IF NOT EXISTS lockouts (
    email TEXT PRIMARY KEY,
    locked_until INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS mail_outbox (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    recipient TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
)sql";

using Binding = std::variant<QString, qint64, QByteArray>;

// Runs a kept statement with its parameters bound and hands each row to `read`.
template <class Read>
PlatformResult<void> each(SqliteConnection& connection, const char* sql, std::initializer_list<Binding> bindings,
                          Read read) {
    auto statement = connection.statement(QByteArray(sql));
    if (!statement) return statement.error();
    // SQLite numbers parameters from 1, and the list is bound in that order whatever the order in
    // the SQL text: with {uid, passwordHash}, uid is ?1 even where ?2 is written first.
    int index = 1;
    for (const Binding& binding : bindings) {
        if (const auto* text = std::get_if<QString>(&binding)) {
            (*statement)->bindText(index++, *text);
        } else if (const auto* number = std::get_if<qint64>(&binding)) {
            (*statement)->bindInteger(index++, *number);
        } else {
            (*statement)->bindBlob(index++, std::get<QByteArray>(binding));
        }
    }
    // A step ends in an error, in false when no rows are left, or in true with a row to read. An
    // error can come after some rows have already been handed to `read`.
    while (true) {
        auto row = (*statement)->step();
        if (!row) return row.error();
        if (!*row) return {};
        read(**statement);
    }
}

// For statements whose rows nobody needs; they still have to be stepped to the end to take effect.
PlatformResult<void> execute(SqliteConnection& connection, const char* sql, std::initializer_list<Binding> bindings) {
    return each(connection, sql, bindings, [](const SqliteStatement&) {});
}

// Gives the complete list or an error: when a later step fails, the rows collected so far are
// dropped.
template <class Row, class Read>
PlatformResult<std::vector<Row>> rows(SqliteConnection& connection, const char* sql,
                                      std::initializer_list<Binding> bindings, Read read) {
    std::vector<Row> found;
    auto done = each(connection, sql, bindings, [&](const SqliteStatement& row) { found.push_back(read(row)); });
    if (!done) return done.error();
    return found;
}

// Collects the whole result before keeping its first row, so it suits queries that match at most
// one, such as a look-up by a unique column. No match is a success with an empty optional,
// distinct from a failed query.
template <class Row, class Read>
PlatformResult<std::optional<Row>> firstRow(SqliteConnection& connection, const char* sql,
                                            std::initializer_list<Binding> bindings, Read read) {
    auto found = rows<Row>(connection, sql, bindings, read);
    if (!found) return found.error();
    if (found->empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(found->front()));
}

// The first column of the first row, or 0 when there is no row; lockedUntil relies on that 0 for
// an e-mail without a lock-out.
PlatformResult<qint64> single(SqliteConnection& connection, const char* sql, std::initializer_list<Binding> bindings) {
    auto value =
        firstRow<qint64>(connection, sql, bindings, [](const SqliteStatement& row) { return row.columnInteger(0); });
    if (!value) return value.error();
    return value->value_or(0);
}

// A string literal, so the compiler joins it to the SQL around it. accountOf reads these columns
// by position: a change of order or a new column has to be made in both places and fit the field
// order of AccountRecord.
#define MORVIK_ACCOUNT_COLUMNS "uid, email, password_hash, disabled, photo_url, created_at"

AccountRecord accountOf(const SqliteStatement& row) {
    return {row.columnText(0),         row.columnText(1), row.columnBlob(2),
            row.columnInteger(3) != 0, row.columnText(4), row.columnInteger(5)};
}

} // namespace

// The file is made private before SQLite opens the path, and the schema comes last, once the
// connection is set up. On a failure after the store exists, the early return drops its only
// owner, which releases the connection too.
PlatformResult<std::shared_ptr<AccountStore>> AccountStore::open(const QString& path, Options options) {
    // Password hashes live in this file: only its owner may read it.
    if (!ensurePrivateDatabaseFile(path))
        return PlatformError(errorCodes::unavailable,
                             QStringLiteral("The account store %1 cannot be created").arg(path));
    auto connection = SqliteConnection::open(path);
    // A store that cannot be opened cannot be reached, whatever the cause.
    if (!connection) return PlatformError(errorCodes::unavailable, connection.error().detail());
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<AccountStore> store(new AccountStore(std::move(*connection)));
    const QByteArray busy = "PRAGMA busy_timeout = " + QByteArray::number(options.busyTimeoutMs);
    if (auto set = store->connection_->execute(busy.constData()); !set) return set.error();
    // With a write-ahead log, readers in other processes can go on while one process writes.
    if (auto wal = store->connection_->execute("PRAGMA journal_mode = WAL"); !wal) return wal.error();
    if (auto schema = store->createSchema(); !schema) return schema.error();
    return store;
}

// Throws where open returns an error, so a test gets a usable store or stops. The busy time-out
// and the write-ahead log are left out because no other process can reach a database in memory.
std::shared_ptr<AccountStore> AccountStore::openInMemory() {
    auto connection = SqliteConnection::open(QStringLiteral(":memory:"));
    if (!connection) throw std::runtime_error(connection.error().message().toStdString());
    std::shared_ptr<AccountStore> store(new AccountStore(std::move(*connection)));
    if (auto schema = store->createSchema(); !schema) throw std::runtime_error(schema.error().message().toStdString());
    return store;
}

AccountStore::AccountStore(std::unique_ptr<SqliteConnection> connection) : connection_(std::move(connection)) {}

// Defined here because the header only declares SqliteConnection, and destroying the unique_ptr
// needs the complete type.
AccountStore::~AccountStore() = default;

// A new SQLite file has user_version 0, so it passes the check, gets its tables and is stamped 1.
// A store stamped 2 is refused before any table is touched.
PlatformResult<void> AccountStore::createSchema() {
    auto version = single(*connection_, "PRAGMA user_version", {});
    if (!version) return version.error();
    if (*version > schemaVersion) {
        return PlatformError(
            errorCodes::failedPrecondition,
            QStringLiteral("The account store was written by a newer version (schema %1)").arg(*version));
    }
    if (auto created = connection_->execute(accountSchemaSql); !created) return created;
    return connection_->execute("PRAGMA user_version = 1");
}

PlatformResult<std::optional<AccountRecord>> AccountStore::accountByEmail(const QString& email) {
    return firstRow<AccountRecord>(*connection_, "SELECT " MORVIK_ACCOUNT_COLUMNS " FROM accounts WHERE email = ?1",
                                   {email}, accountOf);
}

PlatformResult<std::optional<AccountRecord>> AccountStore::accountByUid(const QString& uid) {
    return firstRow<AccountRecord>(*connection_, "SELECT " MORVIK_ACCOUNT_COLUMNS " FROM accounts WHERE uid = ?1",
                                   {uid}, accountOf);
}

PlatformResult<std::vector<AccountRecord>> AccountStore::accounts() {
    // rowid settles the order of accounts created in the same millisecond.
    return rows<AccountRecord>(
        *connection_, "SELECT " MORVIK_ACCOUNT_COLUMNS " FROM accounts ORDER BY created_at, rowid", {}, accountOf);
}

PlatformResult<qint64> AccountStore::accountCount() {
    return single(*connection_, "SELECT COUNT(*) FROM accounts", {});
}

// A uid or e-mail that is already taken breaks a table constraint and comes back as an error; the
// error alone does not say which of the two it was.
PlatformResult<void> AccountStore::insertAccount(const AccountRecord& account) {
    return execute(*connection_,
                   "INSERT INTO accounts (uid, email, password_hash, disabled, photo_url, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   {account.uid, account.email, account.passwordHash, qint64(account.disabled ? 1 : 0),
                    account.photoUrl, account.createdAtMs});
}

// An UPDATE or DELETE that matches no row succeeds as well, here and in the methods below, so an
// unknown uid or digest is not reported. Callers that care look the row up first.
PlatformResult<void> AccountStore::setPasswordHash(const QString& uid, const QByteArray& passwordHash) {
    return execute(*connection_, "UPDATE accounts SET password_hash = ?2 WHERE uid = ?1", {uid, passwordHash});
}

PlatformResult<void> AccountStore::setDisabled(const QString& uid, bool disabled) {
    return execute(*connection_, "UPDATE accounts SET disabled = ?2 WHERE uid = ?1", {uid, qint64(disabled ? 1 : 0)});
}

// Removes the account's row only; deleteSessionsOf is a separate call.
PlatformResult<void> AccountStore::deleteAccount(const QString& uid) {
    return execute(*connection_, "DELETE FROM accounts WHERE uid = ?1", {uid});
}

PlatformResult<void> AccountStore::insertSession(const SessionRecord& session) {
    return execute(*connection_, "INSERT INTO sessions (token_digest, uid, authenticated_at) VALUES (?1, ?2, ?3)",
                   {session.tokenDigest, session.uid, session.authenticatedAtMs});
}

PlatformResult<std::optional<SessionRecord>> AccountStore::sessionByDigest(const QByteArray& tokenDigest) {
    return firstRow<SessionRecord>(*connection_,
                                   "SELECT token_digest, uid, authenticated_at FROM sessions WHERE token_digest = ?1",
                                   {tokenDigest}, [](const SqliteStatement& row) {
                                       return SessionRecord{row.columnBlob(0), row.columnText(1), row.columnInteger(2)};
                                   });
}

PlatformResult<void> AccountStore::setSessionAuthenticatedAt(const QByteArray& tokenDigest, qint64 authenticatedAtMs) {
    return execute(*connection_, "UPDATE sessions SET authenticated_at = ?2 WHERE token_digest = ?1",
                   {tokenDigest, authenticatedAtMs});
}

PlatformResult<void> AccountStore::deleteSession(const QByteArray& tokenDigest) {
    return execute(*connection_, "DELETE FROM sessions WHERE token_digest = ?1", {tokenDigest});
}

// An identity token's row names the account, not a session, so the account's tokens all go even
// when one session is kept.
PlatformResult<void> AccountStore::deleteSessionsOf(const QString& uid, const QByteArray& keptTokenDigest) {
    auto sessions = keptTokenDigest.isEmpty()
                        ? execute(*connection_, "DELETE FROM sessions WHERE uid = ?1", {uid})
                        : execute(*connection_, "DELETE FROM sessions WHERE uid = ?1 AND token_digest <> ?2",
                                  {uid, keptTokenDigest});
    if (!sessions) return sessions;
    return execute(*connection_, "DELETE FROM identity_tokens WHERE uid = ?1", {uid});
}

PlatformResult<void> AccountStore::insertIdentityToken(const IdentityTokenRecord& token, qint64 nowMs) {
    // A token that expires exactly at nowMs is dropped, in line with the service, which takes it
    // as expired at that moment.
    if (auto pruned = execute(*connection_, "DELETE FROM identity_tokens WHERE uid = ?1 AND expires_at <= ?2",
                              {token.uid, nowMs});
        !pruned)
        return pruned;
    return execute(*connection_, "INSERT INTO identity_tokens (token_digest, uid, expires_at) VALUES (?1, ?2, ?3)",
                   {token.tokenDigest, token.uid, token.expiresAtMs});
}

PlatformResult<std::optional<IdentityTokenRecord>> AccountStore::identityTokenByDigest(const QByteArray& tokenDigest) {
    return firstRow<IdentityTokenRecord>(
        *connection_, "SELECT token_digest, uid, expires_at FROM identity_tokens WHERE token_digest = ?1",
        {tokenDigest}, [](const SqliteStatement& row) {
            return IdentityTokenRecord{row.columnBlob(0), row.columnText(1), row.columnInteger(2)};
        });
}

PlatformResult<void> AccountStore::recordFailedSignIn(const QString& email, qint64 atMs, qint64 forgetBeforeMs) {
    // Strictly before: a failure at exactly forgetBeforeMs stays, and failedSignInsSince counts it
    // with its >=. With a bound of 1000, a failure at 999 goes and one at 1000 counts. Since this
    // reaches all e-mails, a caller with a shorter window would delete failures that another still
    // counts.
    if (auto pruned = execute(*connection_, "DELETE FROM failed_sign_ins WHERE failed_at < ?1", {forgetBeforeMs});
        !pruned)
        return pruned;
    return execute(*connection_, "INSERT INTO failed_sign_ins (email, failed_at) VALUES (?1, ?2)", {email, atMs});
}

PlatformResult<int> AccountStore::failedSignInsSince(const QString& email, qint64 sinceMs) {
    auto count = single(*connection_, "SELECT COUNT(*) FROM failed_sign_ins WHERE email = ?1 AND failed_at >= ?2",
                        {email, sinceMs});
    if (!count) return count.error();
    return static_cast<int>(*count);
}

PlatformResult<void> AccountStore::clearFailedSignIns(const QString& email) {
    return execute(*connection_, "DELETE FROM failed_sign_ins WHERE email = ?1", {email});
}

// Zero or less removes the row, after which lockedUntil gives 0. Any other value replaces the
// e-mail's earlier end, even with a sooner one.
PlatformResult<void> AccountStore::setLockedUntil(const QString& email, qint64 untilMs) {
    if (untilMs <= 0) return execute(*connection_, "DELETE FROM lockouts WHERE email = ?1", {email});
    return execute(*connection_,
                   "INSERT INTO lockouts (email, locked_until) VALUES (?1, ?2) "
                   "ON CONFLICT (email) DO UPDATE SET locked_until = excluded.locked_until",
                   {email, untilMs});
}

// A lock-out that has run out keeps its row until it is replaced or lifted, so the caller compares
// the value with its own clock.
PlatformResult<qint64> AccountStore::lockedUntil(const QString& email) {
    return single(*connection_, "SELECT locked_until FROM lockouts WHERE email = ?1", {email});
}

PlatformResult<void> AccountStore::appendMail(const OutboxMail& mail) {
    return execute(*connection_,
                   "INSERT INTO mail_outbox (recipient, subject, body, created_at) VALUES (?1, ?2, ?3, ?4)",
                   {mail.recipient, mail.subject, mail.body, mail.createdAtMs});
}

// Ids grow with each insert, so the mails come in the order they were appended, whatever their
// created_at.
PlatformResult<std::vector<OutboxMail>> AccountStore::outbox() {
    return rows<OutboxMail>(
        *connection_, "SELECT recipient, subject, body, created_at FROM mail_outbox ORDER BY id", {},
        [](const SqliteStatement& row) {
            return OutboxMail{row.columnText(0), row.columnText(1), row.columnText(2), row.columnInteger(3)};
        });
}

} // namespace morvik
