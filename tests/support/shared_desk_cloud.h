#pragma once

#include "platform/document_database/document_database_fixture.h"
#include "support/desk_processes.h"

#include <memory>
#include <optional>
#include <string_view>

namespace morvik::testing {

// One cloud shared by a test and the desk processes it starts: the backend the test seeds and reads it
// through, and the desks' cloud argument. A SQLite cloud lives in `folder`; a PostgreSQL one is a fresh
// store of the test server (none, the test skipped, without a server).
struct SharedDeskCloud {
    std::shared_ptr<DocumentDatabaseBackend> backend;
    QString argument;
};

// The time the test's own commits are stamped with (the desks stamp theirs with their clocks).
inline Timestamp sharedDeskCloudCommitTime() {
    return Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
}

inline std::optional<SharedDeskCloud> openSharedDeskCloud(const BackendKind& kind, const QString& folder) {
    if (std::string_view(kind.name) != "Postgres")
        return SharedDeskCloud{kind.make(folder, sharedDeskCloudCommitTime), DeskProcesses::sqliteCloud(folder)};
    const auto store = freshPostgresStore();
    if (!store) return std::nullopt;
    auto opened = PostgresDocumentDatabase::open(*store, sharedDeskCloudCommitTime);
    if (!opened) {
        ADD_FAILURE() << opened.error().message().toStdString();
        return std::nullopt;
    }
    return SharedDeskCloud{std::move(*opened), DeskProcesses::postgresCloud(*store)};
}

} // namespace morvik::testing
