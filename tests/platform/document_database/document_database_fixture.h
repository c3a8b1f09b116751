#pragma once

#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"

#include "morvik/platform/document_database.h"

#include "support/postgres_test_server.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace morvik::testing {

// A backend the conformance suite runs against, made in a fresh folder with a clock the test sets.
struct BackendKind {
    const char* name;
    std::function<std::shared_ptr<DocumentDatabaseBackend>(const QString& folder, CommitClock clock)> make;

    friend void PrintTo(const BackendKind& kind, std::ostream* out) { *out << kind.name; }
};

inline BackendKind memoryBackend() {
    return {"Memory", [](const QString&, CommitClock clock) {
                return std::make_shared<MemoryDocumentDatabase>(std::move(clock));
            }};
}

inline BackendKind sqliteBackend() {
    return {"Sqlite", [](const QString& folder, CommitClock clock) -> std::shared_ptr<DocumentDatabaseBackend> {
                auto opened = SqliteDocumentDatabase::open(folder, std::move(clock));
                if (!opened) {
                    ADD_FAILURE() << opened.error().message().toStdString();
                    return nullptr;
                }
                return std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
            }};
}

// Skips the running test (its body does not run) when the PostgreSQL test server cannot start.
inline void skipWithoutPostgresServer(const QString& reason) {
    GTEST_SKIP() << "PostgreSQL suites skipped: the test server cannot start (" << reason.toStdString() << ")";
}

// The connection string of a fresh store on the program's throw-away PostgreSQL server, for its super
// user; none when the running test was skipped (no server) or failed (no store).
inline std::optional<QString> freshPostgresStore() {
    PostgresTestServer& server = PostgresTestServer::shared();
    if (!server.isRunning()) {
        skipWithoutPostgresServer(server.failure());
        return std::nullopt;
    }
    QString failure;
    auto store = server.createStore(&failure);
    if (!store) ADD_FAILURE() << "no test store: " << failure.toStdString();
    return store;
}

// A fresh store on the program's throw-away PostgreSQL server. Without a server the test is
// skipped; the memory backend given then only stands in while the fixture is made.
inline BackendKind postgresBackend() {
    return {"Postgres", [](const QString&, CommitClock clock) -> std::shared_ptr<DocumentDatabaseBackend> {
                auto database = freshPostgresStore();
                if (::testing::Test::IsSkipped()) return std::make_shared<MemoryDocumentDatabase>(std::move(clock));
                if (!database) return nullptr;
                auto opened = PostgresDocumentDatabase::open(*database, std::move(clock));
                if (!opened) {
                    ADD_FAILURE() << opened.error().message().toStdString();
                    return nullptr;
                }
                return std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
            }};
}

// The backends a suite of cases over the document database runs on, and each case's name after its
// backend: INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::everyBackend(), testing::backendCaseName).
inline auto everyBackend() {
    return ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend());
}

inline std::string backendCaseName(const ::testing::TestParamInfo<BackendKind>& info) {
    return info.param.name;
}

// Skips the running test when `kind` needs the PostgreSQL test server and it cannot start; for a fixture's
// SetUp, so that no body runs over the memory stand-in.
inline void skipWhereBackendCannotStart(const BackendKind& kind) {
    if (std::string_view(kind.name) != "Postgres") return;
    PostgresTestServer& server = PostgresTestServer::shared();
    if (!server.isRunning()) skipWithoutPostgresServer(server.failure());
}

// The ids of a query's documents, in order.
inline QStringList idsOf(const QuerySnapshot& snapshot) {
    QStringList ids;
    for (const auto& document : snapshot)
        ids << document.id();
    return ids;
}

inline QStringList idsOf(const PlatformResult<QuerySnapshot>& result) {
    if (!result) return {QStringLiteral("error: ") + result.error().message()};
    return idsOf(*result);
}

} // namespace morvik::testing
