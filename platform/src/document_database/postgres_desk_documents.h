#pragma once

#include "document_database/postgres_connection.h"
#include "document_database/snapshot_listeners.h"

#include "morvik/platform/document_database_backend.h"

#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace morvik {

class PostgresDocumentDatabase;

// The shared document database as one desk reaches it. While a user is signed in, every read and write
// goes through the connections of that user's session role, so the server's row security holds the
// desk to the tenant rules whatever the desk asks. While nobody is, the desk connects as the sign-in
// gate, which serves the sign-in look-ups only (one document of a sign-in collection by its id or a
// look-up field, its visible fields alone); every other read, and every write, is refused as the rules
// refuse a caller without identity. The in-process rules apply on top, as on every backend. A document
// the session's role may not read is not there for it: read by id, it reads as missing.
//
// Changing the login (sign-in, sign-out, another user) closes the old connections. The live reads
// opened before are bound to the new ones on the next turn of the event loop, read for the caller the
// client names by then: one the new caller may not read ends with the refusal, one whose documents
// are the same delivers nothing new.
class PostgresDeskDocuments final : public DocumentDatabaseBackend {
public:
    // `gate`: the server and the gate's role (its password empty when libpq's password file holds it).
    explicit PostgresDeskDocuments(PostgresLogin gate);
    ~PostgresDeskDocuments() override;
    PostgresDeskDocuments(const PostgresDeskDocuments&) = delete;
    PostgresDeskDocuments& operator=(const PostgresDeskDocuments&) = delete;

    // Connects as the gate. A server that refuses the gate's password fails it; a server that cannot be
    // reached does not (the desk works offline, and the gate connects at its first use).
    PlatformResult<void> open();
    // Acts as this session's role from now on; none: as the gate.
    void actAs(std::optional<PostgresLogin> session);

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

    struct LiveRead;
    struct LiveReads;

private:
    // The session's backend, opened on first use; null while nobody is signed in.
    PlatformResult<PostgresDocumentDatabase*> session();
    PlatformResult<PostgresConnection*> gate();
    // The one document a sign-in look-up finds.
    PlatformResult<std::optional<StoredDocument>> lookUp(const QString& collectionPath, const QString& field,
                                                         const QString& value);
    PlatformResult<std::optional<StoredDocument>> gateGet(const CallerIdentity& caller, const DocumentKey& key);
    PlatformResult<std::vector<StoredDocument>> gateQuery(const CallerIdentity& caller, const QuerySpec& query);
    // What the live reads read while no session backend serves them.
    PlatformResult<std::vector<StoredDocument>> readWithoutSession(const CallerIdentity& caller,
                                                                   const ListenTarget& target);
    void bind(LiveRead& read);
    void bindUnbound();

    PostgresLogin gateLogin_;
    std::optional<PostgresLogin> sessionLogin_;
    std::shared_ptr<PostgresDocumentDatabase> session_;
    std::unique_ptr<PostgresConnection> gate_;
    std::shared_ptr<const DocumentAccessRules> rules_;
    SnapshotListeners gateListeners_;
    std::shared_ptr<LiveReads> liveReads_;
    // Queued rebinding runs on this object, so none is left once the backend is gone.
    std::unique_ptr<QObject> rebinder_;
};

} // namespace morvik
