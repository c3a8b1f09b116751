#pragma once

#include "morvik/platform/document_database_backend.h"
#include "morvik/platform/document_value.h"
#include "morvik/platform/platform_result.h"
#include "morvik/platform/subscription.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class CollectionReference;
class DocumentDatabaseContext;
class DocumentReference;
class Transaction;

// The longest id or collection name accepted, in UTF-8 bytes, and the most path segments.
inline constexpr qsizetype maxDocumentIdBytes = 1500;
inline constexpr qsizetype maxPathSegments = 100;
// The most writes one batch or transaction may carry.
inline constexpr qsizetype maxWritesPerCommit = 500;

// The read of one document: its id and reference, whether it exists, and its data (empty when it does
// not exist). The data is that of the moment of the read, whatever is written later; a snapshot may be
// read from several threads at once.
class DocumentSnapshot {
public:
    DocumentSnapshot() = default;

    const QString& id() const { return key_.id; }
    const DocumentKey& key() const { return key_; }
    DocumentReference reference() const;
    bool exists() const { return data_.has_value(); }
    const DocumentMap& data() const;
    // The value at a dotted field path ("address.city"), null when absent; contains() tells them apart.
    DocumentValue get(const QString& fieldPath) const;
    bool contains(const QString& fieldPath) const;

private:
    friend class CollectionReference;
    friend class DocumentReference;
    friend class Query;
    friend class Transaction;
    friend class QuerySnapshot;
    friend class WriteBatch;

    DocumentSnapshot(std::shared_ptr<DocumentDatabaseContext> context, DocumentKey key,
                     std::optional<DocumentData> data, qint64 version);
    static DocumentSnapshot fromStored(const std::shared_ptr<DocumentDatabaseContext>& context, StoredDocument stored);

    std::shared_ptr<DocumentDatabaseContext> context_;
    DocumentKey key_;
    // The data as it was read, decoded when first asked for.
    std::optional<DocumentData> data_;
    qint64 version_ = 0;
};

// The documents of a query, in the order asked.
class QuerySnapshot {
public:
    QuerySnapshot() = default;

    const std::vector<DocumentSnapshot>& documents() const { return documents_; }
    qsizetype size() const { return static_cast<qsizetype>(documents_.size()); }
    bool isEmpty() const { return documents_.empty(); }
    std::vector<DocumentSnapshot>::const_iterator begin() const { return documents_.begin(); }
    std::vector<DocumentSnapshot>::const_iterator end() const { return documents_.end(); }

private:
    friend class Query;
    QuerySnapshot(const std::shared_ptr<DocumentDatabaseContext>& context, std::vector<StoredDocument> stored);

    std::vector<DocumentSnapshot> documents_;
};

using QuerySnapshotListener = std::function<void(const PlatformResult<QuerySnapshot>&)>;
using DocumentSnapshotListener = std::function<void(const PlatformResult<DocumentSnapshot>&)>;

// How `set` treats the fields the data does not name: replaced (the whole document) or kept (merge).
struct SetOptions {
    bool merge = false;

    static SetOptions merged() { return {true}; }
};

// A query on one collection. Each refinement gives a new query; the documents come in the order asked
// and then by document id. As the hosted service does: a document without a filtered or ordered field
// is not in the result; range filters match only values of the filter value's type (numbers match
// numbers, integers and reals alike); all range filters must be on one field, which must be ordered
// first when orders are given; a prefix search of text is `>= q` and `<= q + U+F8FF`.
// A query that breaks these rules fails with "invalid-argument" when it is run.
class Query {
public:
    enum class Direction { ascending, descending };

    Query() = default;

    Query whereEqualTo(const QString& fieldPath, DocumentValue value) const;
    // Documents that hold the field with another value.
    Query whereNotEqualTo(const QString& fieldPath, DocumentValue value) const;
    Query whereLessThan(const QString& fieldPath, DocumentValue value) const;
    Query whereLessThanOrEqualTo(const QString& fieldPath, DocumentValue value) const;
    Query whereGreaterThan(const QString& fieldPath, DocumentValue value) const;
    Query whereGreaterThanOrEqualTo(const QString& fieldPath, DocumentValue value) const;
    // Documents whose list field holds the value.
    Query whereArrayContains(const QString& fieldPath, DocumentValue value) const;
    // Documents whose field equals one of the values (a list that is not empty).
    Query whereIn(const QString& fieldPath, DocumentList values) const;
    Query where(const QString& fieldPath, FilterOperator op, DocumentValue value) const;

    Query orderBy(const QString& fieldPath, Direction direction = Direction::ascending) const;
    Query orderByDocumentId(Direction direction = Direction::ascending) const;
    // Starts after this document of the same collection, by the values of the ordered fields.
    Query startAfter(const DocumentSnapshot& snapshot) const;
    // At most `count` documents (count > 0).
    Query limit(qint64 count) const;

    PlatformResult<QuerySnapshot> get() const;
    // How many documents the query gives (its limit included).
    PlatformResult<qint64> count() const;
    // Delivers the whole result now (from the event loop) and again after every change of it, until the
    // subscription is cancelled or destroyed.
    Subscription addSnapshotListener(QuerySnapshotListener listener) const;

    // The collection's path ("students", "chatRooms/r1/messages").
    const QString& collectionPath() const { return collectionPath_; }

protected:
    Query(std::shared_ptr<DocumentDatabaseContext> context, QString collectionPath,
          std::optional<PlatformError> invalid);

    std::shared_ptr<DocumentDatabaseContext> context_;
    QString collectionPath_;
    // The first mistake made while building the reference or query; every operation reports it.
    std::optional<PlatformError> invalid_;

private:
    Query refined(const std::function<void(Query&)>& change) const;
    PlatformResult<QuerySpec> querySpec() const;

    std::vector<FieldFilter> filters_;
    std::vector<FieldOrder> orders_;
    std::optional<DocumentSnapshot> startAfter_;
    std::optional<qint64> limit_;
};

// A collection: a query over all its documents, and the place of its documents.
class CollectionReference : public Query {
public:
    CollectionReference() = default;

    // The collection's own name (the last segment of its path).
    QString id() const;
    const QString& path() const { return collectionPath_; }
    DocumentReference doc(const QString& documentId) const;
    // A document with a new automatic id (20 random characters of [A-Za-z0-9]).
    DocumentReference doc() const;
    // The documents of these ids in one call, in the order given: each exactly what doc(id).get() gives,
    // a snapshot (of a missing document too) or that read's error (a refusal, a bad id). The call itself
    // fails only when no document can be read (a bad collection path, the store unavailable).
    PlatformResult<std::vector<PlatformResult<DocumentSnapshot>>> getAll(const QStringList& documentIds) const;
    // Writes a new document with an automatic id and gives its reference.
    PlatformResult<DocumentReference> add(const DocumentMap& data) const;

private:
    friend class DocumentDatabase;
    friend class DocumentReference;
    CollectionReference(std::shared_ptr<DocumentDatabaseContext> context, QString path,
                        std::optional<PlatformError> invalid);
};

// One document's place.
class DocumentReference {
public:
    DocumentReference() = default;

    const QString& id() const { return key_.id; }
    const DocumentKey& key() const { return key_; }
    QString path() const { return key_.path(); }
    CollectionReference parent() const;
    CollectionReference collection(const QString& name) const;

    PlatformResult<DocumentSnapshot> get() const;
    // Replaces the document, or with merge writes the given fields (nested maps merged) and keeps the rest.
    PlatformResult<void> set(const DocumentMap& data, SetOptions options = {}) const;
    // Changes the given fields (keys are dotted field paths) of an existing document; "not-found" otherwise.
    PlatformResult<void> update(const DocumentMap& fields) const;
    // Deletes the document (its sub-collections stay); deleting a missing document succeeds.
    PlatformResult<void> remove() const;
    // Delivers the document now (from the event loop) and again after every change of it, until the
    // subscription is cancelled or destroyed.
    Subscription addSnapshotListener(DocumentSnapshotListener listener) const;

    bool operator==(const DocumentReference& other) const { return key_ == other.key_; }

private:
    friend class CollectionReference;
    friend class DocumentDatabase;
    friend class DocumentSnapshot;
    friend class Transaction;
    friend class WriteBatch;

    DocumentReference(std::shared_ptr<DocumentDatabaseContext> context, DocumentKey key,
                      std::optional<PlatformError> invalid);
    PlatformResult<void> commitOne(DocumentWrite::Kind kind, const DocumentMap& data) const;

    std::shared_ptr<DocumentDatabaseContext> context_;
    DocumentKey key_;
    std::optional<PlatformError> invalid_;
};

// Writes collected and committed together: all of them take effect or none. Every write is checked
// when it is added; a batch holding a bad write commits nothing.
class WriteBatch {
public:
    WriteBatch& set(const DocumentReference& document, const DocumentMap& data, SetOptions options = {});
    WriteBatch& update(const DocumentReference& document, const DocumentMap& fields);
    WriteBatch& remove(const DocumentReference& document);
    // Commits only while the document read is still as it was read: with the same version, or still
    // missing when it did not exist. Otherwise the whole batch fails "aborted" and writes nothing.
    WriteBatch& requireUnchanged(const DocumentSnapshot& read);

    qsizetype size() const { return static_cast<qsizetype>(writes_.size()); }
    // A batch commits once.
    PlatformResult<void> commit();

private:
    friend class DocumentDatabase;
    explicit WriteBatch(std::shared_ptr<DocumentDatabaseContext> context);
    void add(const DocumentReference& document, DocumentWrite::Kind kind, const DocumentMap& data);

    std::shared_ptr<DocumentDatabaseContext> context_;
    std::vector<DocumentWrite> writes_;
    std::vector<ReadVersion> reads_;
    std::optional<PlatformError> invalid_;
    bool committed_ = false;
};

// The reads and writes of one attempt of a transaction. All reads come before the writes; the writes
// are committed together when the function returns success, unless a document read has changed since,
// in which case the whole function runs again.
class Transaction {
public:
    PlatformResult<DocumentSnapshot> get(const DocumentReference& document);
    Transaction& set(const DocumentReference& document, const DocumentMap& data, SetOptions options = {});
    Transaction& update(const DocumentReference& document, const DocumentMap& fields);
    Transaction& remove(const DocumentReference& document);

private:
    friend class DocumentDatabase;
    explicit Transaction(std::shared_ptr<DocumentDatabaseContext> context);
    void add(const DocumentReference& document, DocumentWrite::Kind kind, const DocumentMap& data);

    std::shared_ptr<DocumentDatabaseContext> context_;
    std::vector<DocumentWrite> writes_;
    std::vector<ReadVersion> reads_;
    std::optional<PlatformError> invalid_;
};

// The document database client of one cloud app. It is a handle: copies share the backend and the
// caller, so setting the caller on one sets it for all (and for the references made from them).
class DocumentDatabase {
public:
    explicit DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend> backend, CallerIdentity caller = {});

    // A collection or document by its whole path ("students", "chatRooms/r1/messages", "users/u1").
    // Bad names and paths fail every operation "invalid-argument".
    CollectionReference collection(const QString& path) const;
    DocumentReference documentAt(const QString& path) const;

    WriteBatch batch() const;
    // Runs `body` and commits its writes; runs it again when a document it read changed before the
    // commit, up to `maxAttempts` times in all, then fails "aborted". An error of `body` is returned
    // as it is, with nothing written.
    PlatformResult<void> runTransaction(const std::function<PlatformResult<void>(Transaction&)>& body,
                                        int maxAttempts = 5) const;

    // The signed-in caller every operation is made for (the access rules decide by it). Live reads
    // follow it: a change checks each again for the new caller, and one it may not read ends with
    // the refusal.
    void setCaller(CallerIdentity caller);
    CallerIdentity caller() const;
    const std::shared_ptr<DocumentDatabaseBackend>& backend() const;

    // 20 random characters of [A-Za-z0-9].
    static QString newAutomaticId();

private:
    std::shared_ptr<DocumentDatabaseContext> context_;
};

} // namespace morvik
