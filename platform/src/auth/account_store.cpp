#include "auth/account_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

#include <variant>

namespace morvik {

namespace {

constexpr int schemaVersion = 1;

constexpr const char* schemaSql = R"sql(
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

PlatformError errorFor(int code, const QString& doing, const char* detail) {
    const QString text = doing + QStringLiteral(": ") + QString::fromUtf8(detail);
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
        return PlatformError(errorCodes::unavailable, text);
    case SQLITE_CONSTRAINT:
        return PlatformError(errorCodes::alreadyExists, text);
    default:
        return PlatformError(errorCodes::internal, text);
    }
}

// One prepared statement with its parameters bound; finalised when it goes.
class Statement {
public:
    Statement(sqlite3* database, const char* sql, std::initializer_list<Binding> bindings) : database_(database) {
        code_ = sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr);
        int index = 1;
        for (const Binding& binding : bindings) {
            if (code_ != SQLITE_OK) break;
            code_ = bind(index++, binding);
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is there to read; false at the end or on an error (see `failed`).
    bool next() {
        if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
        code_ = sqlite3_step(statement_);
        return code_ == SQLITE_ROW;
    }
    bool failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }
    PlatformError error(const QString& doing) const { return errorFor(code_, doing, sqlite3_errmsg(database_)); }

    QString text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
    QByteArray blob(int column) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QByteArray(data, sqlite3_column_bytes(statement_, column));
    }

private:
    int bind(int index, const Binding& binding) {
        if (const auto* text = std::get_if<QString>(&binding)) {
            const QByteArray utf8 = text->toUtf8();
            return sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()),
                                     SQLITE_TRANSIENT);
        }
        if (const auto* number = std::get_if<qint64>(&binding)) return sqlite3_bind_int64(statement_, index, *number);
        const auto& bytes = std::get<QByteArray>(binding);
        return sqlite3_bind_blob(statement_, index, bytes.constData(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT);
    }

    sqlite3* database_;
    sqlite3_stmt* statement_ = nullptr;
    int code_ = SQLITE_OK;
};

PlatformResult<void> execute(sqlite3* database, const char* sql, std::initializer_list<Binding> bindings,
                             const QString& doing) {
    Statement statement(database, sql, bindings);
    statement.next();
    if (statement.failed()) return statement.error(doing);
    return {};
}

template <class Row, class Read>
PlatformResult<std::vector<Row>> rows(sqlite3* database, const char* sql, std::initializer_list<Binding> bindings,
                                      const QString& doing, Read read) {
    Statement statement(database, sql, bindings);
    std::vector<Row> found;
    while (statement.next())
        found.push_back(read(statement));
    if (statement.failed()) return statement.error(doing);
    return found;
}

template <class Row, class Read>
PlatformResult<std::optional<Row>> firstRow(sqlite3* database, const char* sql, std::initializer_list<Binding> bindings,
                                            const QString& doing, Read read) {
    auto found = rows<Row>(database, sql, bindings, doing, read);
    if (!found) return found.error();
    if (found->empty()) return std::optional<Row>();
    return std::optional<Row>(std::move(found->front()));
}

#define MORVIK_ACCOUNT_COLUMNS "uid, email, password_hash, disabled, photo_url, created_at"

AccountRecord accountOf(const Statement& row) {
    return {row.text(0), row.text(1), row.blob(2), row.integer(3) != 0, row.text(4), row.integer(5)};
}

// Password hashes live in this file: only its owner may read it (SQLite gives its journal files the
// same mode).
bool createPrivateFile(const QString& path) {
    QFile file(path);
    if (file.exists()) return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.exists();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

PlatformResult<std::shared_ptr<AccountStore>> AccountStore::open(const QString& path, Options options) {
    const QString opening = QStringLiteral("Opening the account store ") + path;
    if (!createPrivateFile(path))
        return PlatformError(errorCodes::unavailable, opening + QStringLiteral(": cannot create the file"));
    sqlite3* database = nullptr;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &database,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (code != SQLITE_OK) {
        PlatformError error = errorFor(SQLITE_CANTOPEN, opening, database ? sqlite3_errmsg(database) : "out of memory");
        sqlite3_close(database);
        return error;
    }
    std::shared_ptr<AccountStore> store(new AccountStore(database));
    sqlite3_busy_timeout(database, options.busyTimeoutMs);
    if (auto wal = execute(database, "PRAGMA journal_mode=WAL", {}, opening); !wal) return wal.error();
    if (auto schema = store->createSchema(); !schema) return schema.error();
    return store;
}

std::shared_ptr<AccountStore> AccountStore::openInMemory() {
    sqlite3* database = nullptr;
    if (sqlite3_open(":memory:", &database) != SQLITE_OK) throw std::bad_alloc();
    std::shared_ptr<AccountStore> store(new AccountStore(database));
    if (auto schema = store->createSchema(); !schema) throw std::runtime_error(schema.error().message().toStdString());
    return store;
}

AccountStore::AccountStore(sqlite3* database) : database_(database) {}

AccountStore::~AccountStore() {
    sqlite3_close(database_);
}

PlatformResult<void> AccountStore::createSchema() {
    const QString doing = QStringLiteral("Creating the account tables");
    auto version = firstRow<qint64>(database_, "PRAGMA user_version", {}, doing,
                                    [](const Statement& row) { return row.integer(0); });
    if (!version) return version.error();
    if (version->value_or(0) > schemaVersion) {
        return PlatformError(
            errorCodes::failedPrecondition,
            QStringLiteral("The account store was written by a newer version (schema %1)").arg(version->value_or(0)));
    }
    char* message = nullptr;
    const int code = sqlite3_exec(database_, schemaSql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        PlatformError error = errorFor(code, doing, message ? message : "");
        sqlite3_free(message);
        return error;
    }
    return execute(database_, "PRAGMA user_version = 1", {}, doing);
}

PlatformResult<std::optional<AccountRecord>> AccountStore::accountByEmail(const QString& email) {
    return firstRow<AccountRecord>(database_, "SELECT " MORVIK_ACCOUNT_COLUMNS " FROM accounts WHERE email = ?1",
                                   {email}, QStringLiteral("Reading an account"), accountOf);
}

PlatformResult<std::optional<AccountRecord>> AccountStore::accountByUid(const QString& uid) {
    return firstRow<AccountRecord>(database_, "SELECT " MORVIK_ACCOUNT_COLUMNS " FROM accounts WHERE uid = ?1", {uid},
                                   QStringLiteral("Reading an account"), accountOf);
}

PlatformResult<std::vector<AccountRecord>> AccountStore::accounts() {
    return rows<AccountRecord>(database_, "SELECT " MORVIK_ACCOUNT_COLUMNS " FROM accounts ORDER BY created_at, rowid",
                               {}, QStringLiteral("Listing the accounts"), accountOf);
}

PlatformResult<qint64> AccountStore::accountCount() {
    auto count =
        firstRow<qint64>(database_, "SELECT COUNT(*) FROM accounts", {}, QStringLiteral("Counting the accounts"),
                         [](const Statement& row) { return row.integer(0); });
    if (!count) return count.error();
    return count->value_or(0);
}

PlatformResult<void> AccountStore::insertAccount(const AccountRecord& account) {
    return execute(database_,
                   "INSERT INTO accounts (uid, email, password_hash, disabled, photo_url, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   {account.uid, account.email, account.passwordHash, qint64(account.disabled ? 1 : 0),
                    account.photoUrl, account.createdAtMs},
                   QStringLiteral("Creating an account"));
}

PlatformResult<void> AccountStore::setPasswordHash(const QString& uid, const QByteArray& passwordHash) {
    return execute(database_, "UPDATE accounts SET password_hash = ?2 WHERE uid = ?1", {uid, passwordHash},
                   QStringLiteral("Changing a password"));
}

PlatformResult<void> AccountStore::setDisabled(const QString& uid, bool disabled) {
    return execute(database_, "UPDATE accounts SET disabled = ?2 WHERE uid = ?1", {uid, qint64(disabled ? 1 : 0)},
                   QStringLiteral("Changing an account"));
}

PlatformResult<void> AccountStore::deleteAccount(const QString& uid) {
    return execute(database_, "DELETE FROM accounts WHERE uid = ?1", {uid}, QStringLiteral("Removing an account"));
}

PlatformResult<void> AccountStore::insertSession(const SessionRecord& session) {
    return execute(database_, "INSERT INTO sessions (token_digest, uid, authenticated_at) VALUES (?1, ?2, ?3)",
                   {session.tokenDigest, session.uid, session.authenticatedAtMs}, QStringLiteral("Opening a session"));
}

PlatformResult<std::optional<SessionRecord>> AccountStore::sessionByDigest(const QByteArray& tokenDigest) {
    return firstRow<SessionRecord>(database_,
                                   "SELECT token_digest, uid, authenticated_at FROM sessions WHERE token_digest = ?1",
                                   {tokenDigest}, QStringLiteral("Reading a session"), [](const Statement& row) {
                                       return SessionRecord{row.blob(0), row.text(1), row.integer(2)};
                                   });
}

PlatformResult<void> AccountStore::setSessionAuthenticatedAt(const QByteArray& tokenDigest, qint64 authenticatedAtMs) {
    return execute(database_, "UPDATE sessions SET authenticated_at = ?2 WHERE token_digest = ?1",
                   {tokenDigest, authenticatedAtMs}, QStringLiteral("Renewing a session"));
}

PlatformResult<void> AccountStore::deleteSession(const QByteArray& tokenDigest) {
    return execute(database_, "DELETE FROM sessions WHERE token_digest = ?1", {tokenDigest},
                   QStringLiteral("Ending a session"));
}

PlatformResult<void> AccountStore::deleteSessionsOf(const QString& uid, const QByteArray& keptTokenDigest) {
    const QString doing = QStringLiteral("Ending the sessions of an account");
    auto sessions = keptTokenDigest.isEmpty()
                        ? execute(database_, "DELETE FROM sessions WHERE uid = ?1", {uid}, doing)
                        : execute(database_, "DELETE FROM sessions WHERE uid = ?1 AND token_digest <> ?2",
                                  {uid, keptTokenDigest}, doing);
    if (!sessions) return sessions;
    return execute(database_, "DELETE FROM identity_tokens WHERE uid = ?1", {uid}, doing);
}

PlatformResult<void> AccountStore::insertIdentityToken(const IdentityTokenRecord& token, qint64 nowMs) {
    const QString doing = QStringLiteral("Issuing an identity token");
    if (auto pruned = execute(database_, "DELETE FROM identity_tokens WHERE uid = ?1 AND expires_at <= ?2",
                              {token.uid, nowMs}, doing);
        !pruned)
        return pruned;
    return execute(database_, "INSERT INTO identity_tokens (token_digest, uid, expires_at) VALUES (?1, ?2, ?3)",
                   {token.tokenDigest, token.uid, token.expiresAtMs}, doing);
}

PlatformResult<std::optional<IdentityTokenRecord>> AccountStore::identityTokenByDigest(const QByteArray& tokenDigest) {
    return firstRow<IdentityTokenRecord>(
        database_, "SELECT token_digest, uid, expires_at FROM identity_tokens WHERE token_digest = ?1", {tokenDigest},
        QStringLiteral("Reading an identity token"), [](const Statement& row) {
            return IdentityTokenRecord{row.blob(0), row.text(1), row.integer(2)};
        });
}

PlatformResult<void> AccountStore::recordFailedSignIn(const QString& email, qint64 atMs, qint64 forgetBeforeMs) {
    const QString doing = QStringLiteral("Recording a failed sign-in");
    if (auto pruned = execute(database_, "DELETE FROM failed_sign_ins WHERE failed_at < ?1", {forgetBeforeMs}, doing);
        !pruned)
        return pruned;
    return execute(database_, "INSERT INTO failed_sign_ins (email, failed_at) VALUES (?1, ?2)", {email, atMs}, doing);
}

PlatformResult<int> AccountStore::failedSignInsSince(const QString& email, qint64 sinceMs) {
    auto count = firstRow<qint64>(
        database_, "SELECT COUNT(*) FROM failed_sign_ins WHERE email = ?1 AND failed_at >= ?2", {email, sinceMs},
        QStringLiteral("Counting failed sign-ins"), [](const Statement& row) { return row.integer(0); });
    if (!count) return count.error();
    return static_cast<int>(count->value_or(0));
}

PlatformResult<void> AccountStore::clearFailedSignIns(const QString& email) {
    return execute(database_, "DELETE FROM failed_sign_ins WHERE email = ?1", {email},
                   QStringLiteral("Clearing failed sign-ins"));
}

PlatformResult<void> AccountStore::setLockedUntil(const QString& email, qint64 untilMs) {
    if (untilMs <= 0) {
        return execute(database_, "DELETE FROM lockouts WHERE email = ?1", {email},
                       QStringLiteral("Lifting a lock-out"));
    }
    return execute(database_,
                   "INSERT INTO lockouts (email, locked_until) VALUES (?1, ?2) "
                   "ON CONFLICT (email) DO UPDATE SET locked_until = excluded.locked_until",
                   {email, untilMs}, QStringLiteral("Locking sign-ins out"));
}

PlatformResult<qint64> AccountStore::lockedUntil(const QString& email) {
    auto until =
        firstRow<qint64>(database_, "SELECT locked_until FROM lockouts WHERE email = ?1", {email},
                         QStringLiteral("Reading a lock-out"), [](const Statement& row) { return row.integer(0); });
    if (!until) return until.error();
    return until->value_or(0);
}

PlatformResult<void> AccountStore::appendMail(const OutboxMail& mail) {
    return execute(database_, "INSERT INTO mail_outbox (recipient, subject, body, created_at) VALUES (?1, ?2, ?3, ?4)",
                   {mail.recipient, mail.subject, mail.body, mail.createdAtMs}, QStringLiteral("Keeping a mail"));
}

PlatformResult<std::vector<OutboxMail>> AccountStore::outbox() {
    return rows<OutboxMail>(database_, "SELECT recipient, subject, body, created_at FROM mail_outbox ORDER BY id", {},
                            QStringLiteral("Reading the mail outbox"), [](const Statement& row) {
                                return OutboxMail{row.text(0), row.text(1), row.text(2), row.integer(3)};
                            });
}

} // namespace morvik
