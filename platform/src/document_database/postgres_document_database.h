#pragma once

#include "document_database/document_writes.h"
#include "document_database/postgres_connection.h"
#include "document_database/postgres_change_follower.h"
#include "document_database/snapshot_listeners.h"

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QString>

#include <memory>
#include <mutex>

namespace morvik {

// The shared document database on a PostgreSQL server: every document one row of one table (its
// collection's path, its id, its parent document's path, its school, its data as typed JSONB and the
// server's time of its last write). Queries are filtered, ordered, started after their cursor and
// limited in SQL, in the service's value order (postgres_query_sql.h), with indexes for the orders the
// application uses. What SQL cannot decide exactly (filters on lists and maps, orders among them) is
// finished by the shared evaluator, which for a limited query reads only the fields it looks at before
// the documents it keeps. Commits are serialisable transactions, each a few round trips whatever its
// size. Live reads follow this client's commits at once and other clients' through the server's
// notifications: a trigger names each changed document on the store's channel, which a second
// connection listens on from the first live read on (PostgresChangeFollower, which comes back after the
// server does); the live reads of the changed collections read again.
class PostgresDocumentDatabase final : public DocumentDatabaseBackend {
public:
    static constexpr int schemaVersion = 4;
    // How often a commit without reads runs again after a conflict with a concurrent transaction.
    static constexpr int maxConflictRetries = 8;

    // Connects with a libpq connection string or URI and prepares the schema when the database has
    // none (or upgrades an older one). A database of a newer schema is refused. Without a clock, server
    // time is the server's transaction time.
    static PlatformResult<std::unique_ptr<PostgresDocumentDatabase>>
    open(const QString& connectionInfo, CommitClock clock = {}, PostgresFollowOptions following = {});
    // The same as a login role of its own (a signed-in session): every connection of the backend,
    // the listening one too, is that role's, so the server's row security applies to all it does.
    static PlatformResult<std::unique_ptr<PostgresDocumentDatabase>>
    open(const PostgresLogin& login, CommitClock clock = {}, PostgresFollowOptions following = {});
    ~PostgresDocumentDatabase() override;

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

private:
    PostgresDocumentDatabase(std::unique_ptr<PostgresConnection> connection, const PostgresLogin& login,
                             CommitClock clock, PostgresFollowOptions following);

    PlatformResult<void> prepareSchema();
    PlatformResult<std::optional<StoredDocument>> loadDocument(const DocumentKey& key);
    // The stored documents of the collection's ids, in their order: each found, missing (a row the
    // server's row security hides too) or unreadable.
    PlatformResult<std::vector<DocumentRead>> loadDocuments(const QString& collectionPath, const QStringList& ids);
    PlatformResult<std::vector<StoredDocument>> queryDocuments(const QuerySpec& query);
    PlatformResult<std::optional<StoredDocument>> readDocument(const CallerIdentity& caller, const DocumentKey& key);
    PlatformResult<std::vector<StoredDocument>> readQuery(const CallerIdentity& caller, const QuerySpec& query);
    PlatformResult<std::vector<StoredDocument>> readTarget(const CallerIdentity& caller, const ListenTarget& target);
    // One attempt of a commit in a transaction of its own: the collections it changed. `conflicted`
    // tells that it failed for a concurrent transaction's change, so that it may run again.
    PlatformResult<QStringList> tryCommit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                          const std::vector<ReadVersion>& reads, bool& conflicted);
    // A commit of writes that leave the same documents whatever is stored, under rules that allow
    // everything: nothing stored has to be read first.
    PlatformResult<QStringList> commitAtOnce(const std::vector<DocumentWrite>& writes, bool& conflicted);
    void rollBack();
    // The live reads of the collections other clients changed read again.
    void takeNotifications(const std::vector<PostgresConnection::Notification>& notifications);

    // Calls come from the event loop's thread and from the rules' own look-ups within them.
    std::recursive_mutex mutex_;
    std::unique_ptr<PostgresConnection> connection_;
    CommitClock clock_;
    std::shared_ptr<const DocumentAccessRules> rules_;
    SnapshotListeners listeners_;
    // Listens for other clients' changes from the first live read on, for as long as the backend lives.
    PostgresChangeFollower otherClients_;
};

// The server's clock now, as its commits stamp server times.
PlatformResult<Timestamp> postgresServerTime(PostgresConnection& connection);

} // namespace morvik
