#pragma once

#include "document_database/postgres_connection.h"
#include "storage/folder_file_storage.h"
#include "storage/postgres_file_storage.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/postgres_test_server.h"
#include "support/temporary_folder.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace morvik::testing {

// A file storage made in a fresh place, and a look beneath its interface at what it keeps.
class StorageUnderTest {
public:
    virtual ~StorageUnderTest() = default;
    virtual FileStorage& storage() = 0;
    // Whether anything at all was written where the storage keeps objects (a folder, a row).
    virtual bool holdsAnything() = 0;
};

// A kind of storage the shared cases run against; `make` gives none when the test was skipped.
struct StorageKind {
    const char* name;
    std::function<std::unique_ptr<StorageUnderTest>(const TemporaryFolder& folder)> make;

    friend void PrintTo(const StorageKind& kind, std::ostream* out) { *out << kind.name; }
};

class FolderStorageUnderTest final : public StorageUnderTest {
public:
    explicit FolderStorageUnderTest(const TemporaryFolder& folder)
        : root_(folder.filePath(QStringLiteral("cloud/storage"))),
          metadataRoot_(folder.filePath(QStringLiteral("cloud/storage-metadata"))), storage_(root_, metadataRoot_) {}

    FileStorage& storage() override { return storage_; }
    bool holdsAnything() override { return QFileInfo::exists(root_) || QFileInfo::exists(metadataRoot_); }

private:
    QString root_;
    QString metadataRoot_;
    FolderFileStorage storage_;
};

// A storage on a fresh store of the program's PostgreSQL test server, its cache in the test's folder,
// and a connection of its own to look at the table.
class PostgresStorageUnderTest final : public StorageUnderTest {
public:
    // None, the test skipped or failed, when the server or the store is not there.
    static std::unique_ptr<PostgresStorageUnderTest> make(const TemporaryFolder& folder) {
        PostgresTestServer& server = PostgresTestServer::shared();
        if (!server.isRunning()) {
            skipWithoutPostgresServer(server.failure());
            return nullptr;
        }
        QString failure;
        auto info = server.createStore(&failure);
        if (!info) {
            ADD_FAILURE() << "no test store: " << failure.toStdString();
            return nullptr;
        }
        auto storage = PostgresFileStorage::open(*info, folder.filePath(QStringLiteral("storage-cache")));
        auto raw = PostgresConnection::open(*info);
        if (!storage || !raw) {
            ADD_FAILURE() << (storage ? raw.error().message : storage.error().message()).toStdString();
            return nullptr;
        }
        return std::unique_ptr<PostgresStorageUnderTest>(
            new PostgresStorageUnderTest(*info, std::move(*storage), std::move(*raw)));
    }

    FileStorage& storage() override { return *storage_; }
    bool holdsAnything() override { return sql("SELECT count(*) FROM storage_objects").integer(0, 0) > 0; }

    const QString& connectionInfo() const { return info_; }
    PostgresRows sql(const char* statement, const std::vector<PostgresParameter>& parameters = {}) const {
        auto rows = raw_->run(statement, parameters);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? *rows : PostgresRows();
    }

private:
    PostgresStorageUnderTest(QString info, std::unique_ptr<PostgresFileStorage> storage,
                             std::unique_ptr<PostgresConnection> raw)
        : info_(std::move(info)), storage_(std::move(storage)), raw_(std::move(raw)) {}

    QString info_;
    std::unique_ptr<PostgresFileStorage> storage_;
    std::unique_ptr<PostgresConnection> raw_;
};

inline StorageKind folderStorage() {
    return {"Folder", [](const TemporaryFolder& folder) -> std::unique_ptr<StorageUnderTest> {
                return std::make_unique<FolderStorageUnderTest>(folder);
            }};
}

inline StorageKind postgresStorage() {
    return {"Postgres", [](const TemporaryFolder& folder) -> std::unique_ptr<StorageUnderTest> {
                return PostgresStorageUnderTest::make(folder);
            }};
}

} // namespace morvik::testing
