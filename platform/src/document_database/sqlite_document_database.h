#pragma once

#include "document_database/document_codec.h"
#include "document_database/document_writes.h"
#include "document_database/sqlite_field_index.h"
#include "document_database/snapshot_listeners.h"

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <map>
#include <memory>

class QTimer;

namespace morvik {

class SqliteConnection;

// The embedded document database: one SQLite file in a folder (WAL journal, so several processes of
// one machine can share it). Live reads follow this process's commits at once and other processes'
// commits within a poll interval (the poll runs only while something listens).
class SqliteDocumentDatabase final : public DocumentDatabaseBackend {
public:
    static inline const QString fileName = QStringLiteral("documents.sqlite3");
    static constexpr int schemaVersion = 4;
    static constexpr int changePollIntervalMs = 250;
    // How long a call waits for another process that holds the write lock before it fails "unavailable".
    static constexpr int busyTimeoutMs = 5000;

    // Opens the store in `folder` (created when missing). A file that is not such a store, or one of a
    // newer schema, is refused and left as it is.
    static PlatformResult<std::unique_ptr<SqliteDocumentDatabase>> open(const QString& folder,
                                                                        CommitClock clock = systemCommitTime);
    ~SqliteDocumentDatabase() override;

    PlatformResult<std::optional<StoredDocument>> getDocument(const CallerIdentity& caller,
                                                              const DocumentKey& key) override;
    PlatformResult<std::vector<DocumentRead>> getDocuments(const CallerIdentity& caller, const QString& collectionPath,
                                                           const QStringList& ids) override;
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller, const QuerySpec& query) override;
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override;
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads = {}) override;
    std::unique_ptr<BackendListener> listen(const CallerIdentity& caller, const ListenTarget& target,
                                            BackendSnapshotCallback callback) override;
    PlatformResult<Timestamp> serverTime() override;
    void setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) override;

    const QString& filePath() const { return filePath_; }

    // When documents read are decoded: at once, or on their first access (when nothing here needs to
    // look into them first).
    enum class Decoding { now, onFirstUse };

private:
    SqliteDocumentDatabase(std::unique_ptr<SqliteConnection> connection, QString filePath, CommitClock clock);

    PlatformResult<void> configure();
    PlatformResult<void> prepareSchema();
    // The schema of the store in the file, none for a file without one.
    PlatformResult<std::optional<qint64>> storedSchema();
    Decoding readDecoding() const;
    // With `doc`, the document's integer key goes there when it exists.
    PlatformResult<std::optional<StoredDocument>> loadDocument(const DocumentKey& key, Decoding decoding,
                                                               qint64* doc = nullptr);
    // The stored documents of the collection's ids, in their order: each found, missing or unreadable.
    PlatformResult<std::vector<DocumentRead>> loadDocuments(const QString& collectionPath, const QStringList& ids,
                                                            Decoding decoding);
    PlatformResult<qint64> loadVersion(const DocumentKey& key);
    PlatformResult<bool> canCountFromIndex(const QuerySpec& query);
    // The documents of a statement, `expected` of them given room at once; none when one of them holds
    // a list or map in an ordered field (the statement's rank columns tell).
    PlatformResult<std::optional<std::vector<StoredDocument>>>
    selectDocuments(const QString& collectionPath, const SqlQuery& sql, Decoding decoding, size_t expected = 0);
    PlatformResult<std::vector<StoredDocument>> queryDocuments(const QuerySpec& query);
    // The integer keys of the stored documents a commit changes.
    using StoredKeys = QHash<DocumentKey, qint64>;
    PlatformResult<void> store(const std::vector<PlannedChange>& changes, qint64 version, const StoredKeys& stored);
    // Writes a document's data: an update of the row `doc`, or with none a new row (`id` is the
    // document's id in UTF-8); gives its integer key.
    PlatformResult<qint64> storeDocument(const DocumentKey& key, const QByteArray& id, const DocumentMap& data,
                                         qint64 version, qint64 doc);
    // The indexes declared for a collection, as this connection knows them.
    PlatformResult<const DeclaredIndexes*> indexesOf(const QString& collection);
    // What this connection knows of them, without reading: none when it knows nothing yet.
    const DeclaredIndexes& knownIndexes(const QString& collection) const;
    // Forgets the known declarations when another connection has declared indexes since.
    PlatformResult<void> followIndexGeneration();
    // Declares and fills the indexes a query needs that do not exist yet.
    PlatformResult<void> ensureIndexes(const QuerySpec& query);
    PlatformResult<void> declareIndexes(const QString& collection, const CollectionIndexes& wanted);
    PlatformResult<void> indexField(const QString& collection, const QString& field);
    PlatformResult<void> indexPair(const QString& collection, const IndexPair& pair);
    PlatformResult<qint64> nextVersion();
    PlatformResult<std::vector<StoredDocument>> readTarget(const CallerIdentity& caller, const ListenTarget& target);
    PlatformResult<std::optional<StoredDocument>> readDocument(const CallerIdentity& caller, const DocumentKey& key);
    PlatformResult<std::vector<StoredDocument>> readQuery(const CallerIdentity& caller, const QuerySpec& query);
    PlatformResult<qint64> dataVersion();
    void setPolling(bool listening);
    void pollForChanges();

    std::unique_ptr<SqliteConnection> connection_;
    QString filePath_;
    CommitClock clock_;
    std::shared_ptr<const DocumentAccessRules> rules_;
    SnapshotListeners listeners_;
    std::unique_ptr<QTimer> changePoll_;
    qint64 seenDataVersion_ = 0;
    std::map<QString, DeclaredIndexes> indexes_;
    qint64 indexGeneration_ = -1;
    DocumentDecoder decoder_;
};

} // namespace morvik
