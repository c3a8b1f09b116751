#pragma once

#include "document_database/document_writes.h"
#include "document_database/snapshot_listeners.h"

#include "morvik/platform/document_database_backend.h"

#include <map>
#include <memory>

namespace morvik {

// A document database held in memory, for tests. Besides the backend it can be made to fail: the
// next operations with a chosen code, or every operation "unavailable" while it is unreachable.
class MemoryDocumentDatabase final : public DocumentDatabaseBackend {
public:
    explicit MemoryDocumentDatabase(CommitClock clock = systemCommitTime);
    ~MemoryDocumentDatabase() override;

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

    // The next `count` reads (one for a read of several documents), queries, counts and commits fail with `code` (live
    // reads are not counted).
    void failNextOperations(int count, const QString& code, const QString& detail = QStringLiteral("Injected failure"));
    // While unreachable every operation, live reads included, fails "unavailable".
    void setUnreachable(bool unreachable);
    bool isUnreachable() const { return unreachable_; }

private:
    std::optional<PlatformError> takeFault();
    std::optional<PlatformError> unreachableError() const;
    const StoredDocument* find(const DocumentKey& key) const;
    std::vector<StoredDocument> queryDocuments(const QuerySpec& query) const;
    PlatformResult<std::vector<StoredDocument>> readTarget(const CallerIdentity& caller, const ListenTarget& target);
    PlatformResult<std::optional<StoredDocument>> readDocument(const CallerIdentity& caller, const DocumentKey& key);
    PlatformResult<std::vector<StoredDocument>> readQuery(const CallerIdentity& caller, const QuerySpec& query);

    CommitClock clock_;
    std::shared_ptr<const DocumentAccessRules> rules_;
    // Collection path -> document id -> document.
    std::map<QString, std::map<QString, StoredDocument>> collections_;
    qint64 lastVersion_ = 0;
    int failuresLeft_ = 0;
    PlatformError injectedFailure_{errorCodes::unavailable, {}};
    bool unreachable_ = false;
    SnapshotListeners listeners_;
};

} // namespace morvik
