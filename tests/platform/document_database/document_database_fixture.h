#pragma once

#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"

#include "morvik/platform/document_database.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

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
