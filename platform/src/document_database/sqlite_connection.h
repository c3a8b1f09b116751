#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace morvik {

// One prepared statement. Values reach SQL only through its bind calls.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, sqlite3_stmt* statement) : connection_(connection), statement_(statement) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1.
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, const QString& value);
    // Text already in UTF-8, bound without a copy: it must stay alive and unchanged until the
    // statement is reset.
    void bindBorrowedUtf8(int index, const QByteArray& utf8);
    void bindBlob(int index, const QByteArray& value);
    // Binds the bytes themselves, without a copy: they must stay alive and unchanged until the
    // statement is reset.
    void bindBorrowedBlob(int index, const QByteArray& value);

    // Runs to the next row: true with a row, false when done.
    PlatformResult<bool> step();
    // Runs to the end, for statements without rows.
    PlatformResult<void> run();
    // Ready to run again, bindings cleared.
    void reset();
    // The highest parameter number of the statement.
    int parameterCount() const;

    qint64 columnInteger(int index) const;
    QString columnText(int index) const;
    QByteArray columnBlob(int index) const;
    // The column's bytes in place: valid until the next step or reset.
    QByteArrayView columnBytes(int index) const;

private:
    sqlite3* connection_;
    sqlite3_stmt* statement_;
    // The UTF-8 of each bound text by its parameter, kept until rebound: SQLite reads it in place,
    // and the next use of the statement converts into the same bytes.
    std::vector<QByteArray> texts_;
};

// A kept statement lent out for one use; it is reset when the use ends, so no read stays open. A
// statement the connection could not keep belongs to the use and ends with it.
class SqliteStatementUse {
public:
    explicit SqliteStatementUse(SqliteStatement* statement) : statement_(statement) {}
    explicit SqliteStatementUse(std::unique_ptr<SqliteStatement> owned)
        : statement_(owned.get()), owned_(std::move(owned)) {}
    SqliteStatementUse(SqliteStatementUse&& other) noexcept
        : statement_(std::exchange(other.statement_, nullptr)), owned_(std::move(other.owned_)) {}
    SqliteStatementUse& operator=(SqliteStatementUse&&) = delete;
    ~SqliteStatementUse() {
        if (statement_) statement_->reset();
    }

    SqliteStatement* operator->() const { return statement_; }
    SqliteStatement& operator*() const { return *statement_; }

private:
    SqliteStatement* statement_;
    std::unique_ptr<SqliteStatement> owned_;
};

// An open SQLite database file. Its statements are prepared once and kept: the fixed ones, and the
// ones made for queries, whose SQL depends only on the query's shape (values are bound), up to
// `maxKeptStatements`.
class SqliteConnection {
public:
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    static PlatformResult<std::unique_ptr<SqliteConnection>> open(const QString& filePath);

    // Runs SQL text without parameters (schema and pragmas).
    PlatformResult<void> execute(const char* sql);
    // Runs one statement without parameters through its kept statement.
    PlatformResult<void> runKept(const QByteArray& sql);
    static constexpr size_t maxKeptStatements = 256;

    // The kept statement for this SQL, prepared on first use. Each SQL text may be in one use at a time.
    PlatformResult<SqliteStatementUse> statement(const QByteArray& sql);
    // A statement of its own for SQL made for one call.
    PlatformResult<std::unique_ptr<SqliteStatement>> prepare(const QByteArray& sql);
    // How many statements are kept.
    size_t keptStatementCount() const { return statements_.size(); }

    // The integer key of the row the last insert made.
    qint64 lastInsertedRow() const;
    // Whether a transaction is open (BEGIN ran without its COMMIT or ROLLBACK yet).
    bool inTransaction() const;

    // The error of the last call, with the service's code for its kind.
    PlatformError lastError(const QString& what) const;

private:
    explicit SqliteConnection(sqlite3* handle) : handle_(handle) {}

    sqlite3* handle_;
    std::map<QByteArray, std::unique_ptr<SqliteStatement>> statements_;
};

// A write transaction that rolls back unless it is committed (BEGIN IMMEDIATE takes the write lock
// at once, so the reads inside see what the commit will be checked against).
class SqliteWriteTransaction {
public:
    explicit SqliteWriteTransaction(SqliteConnection& connection) : connection_(connection) {}
    ~SqliteWriteTransaction();
    SqliteWriteTransaction(const SqliteWriteTransaction&) = delete;
    SqliteWriteTransaction& operator=(const SqliteWriteTransaction&) = delete;

    PlatformResult<void> begin();
    PlatformResult<void> commit();

private:
    SqliteConnection& connection_;
    bool open_ = false;
};

// A read transaction: every statement inside sees the same committed state. Inside a transaction
// already open it does nothing: that one holds the state.
class SqliteReadTransaction {
public:
    explicit SqliteReadTransaction(SqliteConnection& connection);
    ~SqliteReadTransaction();
    SqliteReadTransaction(const SqliteReadTransaction&) = delete;
    SqliteReadTransaction& operator=(const SqliteReadTransaction&) = delete;

private:
    SqliteConnection& connection_;
    bool open_ = false;
};

} // namespace morvik
