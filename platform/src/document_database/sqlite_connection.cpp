/*
 * Wraps an SQLite connection, its prepared statements and its transactions, turning SQLite's
 * result codes into platform errors. A caller asks the connection for a statement by its SQL text,
 * binds values, steps through the rows and reads columns; when the use ends, the statement is
 * reset for the next one. The transaction classes run BEGIN, COMMIT and ROLLBACK through the same
 * kept statements, and their destructors end whatever they opened.
 */
#include "document_database/sqlite_connection.h"

#include <QtCore/QStringEncoder>

#include <sqlite3.h>

namespace morvik {

namespace {
PlatformError errorFor(sqlite3* connection, int code, const QString& what) {
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, becomes
    // 5, SQLITE_BUSY, and so still counts as busy.
    const int primary = code & 0xFF;
    // A database held by another process past the busy time-out is worth retrying; the rest is not.
    const QString& service =
        primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? errorCodes::unavailable : errorCodes::internal;
    // The connection's message describes its latest failed call, so this has to run before another
    // call on it. Without a handle, the code's general text is used.
    const char* text = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    return PlatformError(service, what + QStringLiteral(": ") + QString::fromUtf8(text));
}
} // namespace

// ---- SqliteStatement ------------------------------------------------------------------------------

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
}

void SqliteStatement::bindInteger(int index, qint64 value) {
    sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::bindReal(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

void SqliteStatement::bindText(int index, const QString& value) {
    const auto slot = static_cast<size_t>(index);
    // Indexed by parameter number, so slot 0 stays unused. Growing the vector moves the byte
    // arrays but not their heap data, so pointers SQLite holds for earlier parameters stay valid.
    if (texts_.size() <= slot) texts_.resize(slot + 1);
    QByteArray& utf8 = texts_[slot];
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace is an upper bound; truncating to the bytes actually written drops the surplus
    // and keeps the allocation for the next binding.
    utf8.resize(encoder.requiredSpace(value.size()));
    utf8.truncate(encoder.appendToBuffer(utf8.data(), value) - utf8.constData());
    sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}

void SqliteStatement::bindBorrowedUtf8(int index, const QByteArray& utf8) {
    sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}

void SqliteStatement::bindBlob(int index, const QByteArray& value) {
    // An empty blob must still be a blob, not NULL.
    static const char none = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller may free or
    // change them right after.
    sqlite3_bind_blob(statement_, index, value.isEmpty() ? &none : value.constData(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
}

void SqliteStatement::bindBorrowedBlob(int index, const QByteArray& value) {
    // Static because SQLite keeps this pointer beyond the call; a local variable would be gone
    // when the statement runs.
    static const char none = 0;
    sqlite3_bind_blob(statement_, index, value.isEmpty() ? &none : value.constData(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
}

PlatformResult<bool> SqliteStatement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    return errorFor(connection_, code, QStringLiteral("The document store failed"));
}

PlatformResult<void> SqliteStatement::run() {
    while (true) {
        auto row = step();
        if (!row) return row.error();
        // Rows are stepped over and dropped, so a statement that does return some still runs to
        // its end.
        if (!*row) return {};
    }
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    // sqlite3_reset alone keeps the bindings. Clearing them makes SQLite let go of borrowed bytes,
    // and a parameter left unbound in the next use is NULL rather than an old value.
    sqlite3_clear_bindings(statement_);
}

int SqliteStatement::parameterCount() const {
    return sqlite3_bind_parameter_count(statement_);
}

qint64 SqliteStatement::columnInteger(int index) const {
    return sqlite3_column_int64(statement_, index);
}

QString SqliteStatement::columnText(int index) const {
    // The text is fetched before its length, because the fetch may convert the column to UTF-8 and
    // change its byte count. A NULL column gives a null pointer and length 0, hence an empty
    // string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, index));
}

QByteArray SqliteStatement::columnBlob(int index) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
    // Copies the bytes, so the result outlives the next step, unlike the view that columnBytes
    // gives.
    return QByteArray(bytes, sqlite3_column_bytes(statement_, index));
}

QByteArrayView SqliteStatement::columnBytes(int index) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
    return QByteArrayView(bytes, sqlite3_column_bytes(statement_, index));
}

// ---- SqliteConnection -----------------------------------------------------------------------------

SqliteConnection::~SqliteConnection() {
    // Statements are finalized before the close. The map itself is destroyed after this body, and
    // sqlite3_close_v2 would keep the database open until the last statement was gone.
    statements_.clear();
    sqlite3_close_v2(handle_);
}

PlatformResult<std::unique_ptr<SqliteConnection>> SqliteConnection::open(const QString& filePath) {
    sqlite3* handle = nullptr;
    // A connection is used by one thread at a time (its owner's), so SQLite need not lock it per call.
    const int code = sqlite3_open_v2(filePath.toUtf8().constData(), &handle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message is read first,
        // then the handle is closed, which does nothing for null.
        PlatformError error = errorFor(handle, code, QStringLiteral("The document store cannot be opened"));
        sqlite3_close_v2(handle);
        return error;
    }
    sqlite3_extended_result_codes(handle, 1);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(handle));
}

PlatformResult<void> SqliteConnection::execute(const char* sql) {
    const int code = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return errorFor(handle_, code, QStringLiteral("The document store failed"));
    return {};
}

PlatformResult<SqliteStatementUse> SqliteConnection::statement(const QByteArray& sql) {
    // The map owns statements through pointers, so the one lent out stays in place while others
    // are added.
    if (auto found = statements_.find(sql); found != statements_.end()) return SqliteStatementUse(found->second.get());
    auto prepared = prepare(sql);
    if (!prepared) return prepared.error();
    // Nothing is evicted: once 256 are kept, a new SQL text is prepared for this use alone and
    // again at its next use, while the kept ones go on being shared.
    if (statements_.size() >= maxKeptStatements) return SqliteStatementUse(std::move(*prepared));
    auto& slot = statements_[sql];
    slot = std::move(*prepared);
    return SqliteStatementUse(slot.get());
}

PlatformResult<std::unique_ptr<SqliteStatement>> SqliteConnection::prepare(const QByteArray& sql) {
    sqlite3_stmt* prepared = nullptr;
    const int code = sqlite3_prepare_v3(handle_, sql.constData(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (code != SQLITE_OK) return errorFor(handle_, code, QStringLiteral("The document store failed"));
    return std::make_unique<SqliteStatement>(handle_, prepared);
}

qint64 SqliteConnection::lastInsertedRow() const {
    return sqlite3_last_insert_rowid(handle_);
}

bool SqliteConnection::inTransaction() const {
    // SQLite leaves autocommit mode while a transaction is open, so the flag is inverted.
    return !sqlite3_get_autocommit(handle_);
}

PlatformError SqliteConnection::lastError(const QString& what) const {
    return errorFor(handle_, sqlite3_extended_errcode(handle_), what);
}

// ---- Transactions ---------------------------------------------------------------------------------

PlatformResult<void> SqliteConnection::runKept(const QByteArray& sql) {
    auto kept = statement(sql);
    if (!kept) return kept.error();
    // The result, with any error text, is made before the use is destroyed and resets the
    // statement, so a COMMIT or ROLLBACK can run again later.
    return (*kept)->run();
}

// The transaction statements run on every call: they are kept like the others, not parsed each time.
SqliteWriteTransaction::~SqliteWriteTransaction() {
    if (open_) (void)connection_.runKept(QByteArrayLiteral("ROLLBACK"));
}

PlatformResult<void> SqliteWriteTransaction::begin() {
    auto begun = connection_.runKept(QByteArrayLiteral("BEGIN IMMEDIATE"));
    // Stays false when BEGIN fails, for example inside a transaction already open, so the
    // destructor does not roll back one that this object did not start.
    open_ = begun.hasValue();
    return begun;
}

PlatformResult<void> SqliteWriteTransaction::commit() {
    auto committed = connection_.runKept(QByteArrayLiteral("COMMIT"));
    // A failed commit, such as one that finds the database busy, leaves the flag set, and the
    // destructor then rolls back.
    if (committed) open_ = false;
    return committed;
}

SqliteReadTransaction::SqliteReadTransaction(SqliteConnection& connection) : connection_(connection) {
    if (connection_.inTransaction()) return;
    // A plain BEGIN takes no lock yet: the state that the reads share is fixed by the first read
    // after it.
    open_ = connection_.runKept(QByteArrayLiteral("BEGIN")).hasValue();
}

SqliteReadTransaction::~SqliteReadTransaction() {
    // Skipped when an outer transaction was already open, since ending that one here would commit
    // its writes too early.
    if (open_) (void)connection_.runKept(QByteArrayLiteral("COMMIT"));
}

} // namespace morvik
