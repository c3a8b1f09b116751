#pragma once

#include "morvik/platform/document_value.h"
#include "morvik/platform/platform_result.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// Who is calling: the signed-in user the client acts for, or nobody (an empty uid).
struct CallerIdentity {
    QString uid;
    QString role;     // the stored role text ("superadmin", "teacher" ...)
    QString schoolId; // empty for a super administrator or a caller without a school

    bool isAuthenticated() const { return !uid.isEmpty(); }
    bool operator==(const CallerIdentity&) const = default;
};

// A document's place: the path of its collection ("students", "chatRooms/r1/messages") and its id.
struct DocumentKey {
    QString collectionPath;
    QString id;

    QString path() const { return collectionPath + QLatin1Char('/') + id; }
    bool operator==(const DocumentKey&) const = default;
};

inline size_t qHash(const DocumentKey& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.collectionPath, key.id);
}

// A document as a backend holds it. `version` changes with every write of the document and is never
// reused, so a transaction can tell whether a document it read has changed since.
struct StoredDocument {
    DocumentKey key;
    DocumentData data;
    qint64 version = 0;
};

// `in` holds a list of values and matches a field equal to any of them; `notEqual` matches documents that
// hold the field with another value (a document without it is left out).
enum class FilterOperator {
    equal,
    lessThan,
    lessThanOrEqual,
    greaterThan,
    greaterThanOrEqual,
    arrayContains,
    in,
    notEqual
};

// The field path that stands for the document id in orders and cursors.
inline const QString documentIdFieldPath = QStringLiteral("__name__");

// A condition on a field; `field` is a dotted path into nested maps ("address.city").
struct FieldFilter {
    QString field;
    FilterOperator op = FilterOperator::equal;
    DocumentValue value;
};

struct FieldOrder {
    QString field; // a dotted path, or documentIdFieldPath
    bool descending = false;
};

// A query as the client hands it to a backend, already checked and completed: `orders` ends with the
// document id, and a range filter's field is ordered first. `startAfter` holds one value per order
// (the document id as text for the last one).
struct QuerySpec {
    QString collectionPath;
    std::vector<FieldFilter> filters;
    std::vector<FieldOrder> orders;
    std::optional<DocumentList> startAfter;
    std::optional<qint64> limit;
};

// One write of a batch or transaction. Field values may hold FieldValue specials; the client has
// checked the data. `update` keys are dotted field paths; a `merge` write merges nested maps.
struct DocumentWrite {
    enum class Kind { set, merge, update, remove };

    Kind kind = Kind::set;
    DocumentKey key;
    DocumentMap data;
};

// A document read by a transaction and the version it had then (0: it did not exist).
struct ReadVersion {
    DocumentKey key;
    qint64 version = 0;
};

// What a live read delivers: the documents of a query, or the one document (empty when missing).
using BackendSnapshotCallback = std::function<void(const PlatformResult<std::vector<StoredDocument>>&)>;

// A live read at the backend; destroying it stops the deliveries.
class BackendListener {
public:
    virtual ~BackendListener() = default;
    // The client now acts for another caller: the live read is checked again for it on the next turn
    // and ends with the refusal when that caller may not read its target.
    virtual void changeCaller(const CallerIdentity& caller) = 0;
};

// What a live read follows.
struct ListenTarget {
    std::optional<QuerySpec> query; // a query, or else
    DocumentKey document;           // one document
};

// The kinds of access the rules decide on.
enum class DocumentAccess { get, list, create, update, remove };

// One access as the rules see it: who, what, and the document before and after a write.
struct DocumentAccessRequest {
    const CallerIdentity& caller;
    DocumentAccess access;
    const DocumentKey& key;
    const DocumentMap* stored;   // the document as stored, or null when it does not exist
    const DocumentMap* incoming; // the document as the write leaves it (create and update), else null
};

// Decides which caller may read and write which documents. Both backends consult it for every
// document an operation reads or writes; a refusal fails the whole operation with "permission-denied",
// or "unauthenticated" when the caller has no identity (nobody is signed in).
class DocumentAccessRules {
public:
    virtual ~DocumentAccessRules() = default;
    virtual bool allows(const DocumentAccessRequest& request) const = 0;
    // Asked before a query runs: false refuses a query that could return documents the caller may not
    // read, whatever it happens to return now.
    virtual bool allowsQuery(const CallerIdentity&, const QuerySpec&) const { return true; }
    // Leaves in a document read by the caller only the fields the caller may see (all, unless the rules
    // say otherwise). Asked after the document's read was allowed.
    virtual void restrictToVisible(const CallerIdentity&, const DocumentKey&, DocumentMap&) const {}
    // True when every request is allowed, so a backend may skip reading documents only to ask.
    virtual bool allowsAll() const { return false; }
};

// Rules that allow everything (until the identity rules are installed).
class AllowAllDocumentAccess final : public DocumentAccessRules {
public:
    bool allows(const DocumentAccessRequest&) const override { return true; }
    bool allowsAll() const override { return true; }
};

// The read of one document as a backend answers it: the document, none when it does not exist, or the
// refusal of the rules.
using DocumentRead = PlatformResult<std::optional<StoredDocument>>;

// A store of documents that the client talks to. Every call answers at once. Deliveries of live reads
// come later from the event loop, never from inside the call that caused them.
class DocumentDatabaseBackend {
public:
    virtual ~DocumentDatabaseBackend() = default;

    // The document, or none when it does not exist.
    virtual PlatformResult<std::optional<StoredDocument>> getDocument(const CallerIdentity& caller,
                                                                      const DocumentKey& key) = 0;
    // The documents of one collection by id, one read per id in the order given, each what getDocument
    // gives for it (its refusal included). The call fails as a whole only when the store cannot be read.
    virtual PlatformResult<std::vector<DocumentRead>>
    getDocuments(const CallerIdentity& caller, const QString& collectionPath, const QStringList& ids) = 0;
    virtual PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                                 const QuerySpec& query) = 0;
    virtual PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) = 0;
    // Applies every write or none. Fails "aborted" when a document in `reads` has changed since it was
    // read, "not-found" when an update meets a missing document.
    virtual PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                        const std::vector<ReadVersion>& reads = {}) = 0;
    // Delivers the current result soon, then again after every change of it, until the listener is
    // destroyed or an error has been delivered.
    virtual std::unique_ptr<BackendListener> listen(const CallerIdentity& caller, const ListenTarget& target,
                                                    BackendSnapshotCallback callback) = 0;

    // The backend's clock now, the one its commits stamp server times with: a read made after it sees
    // every commit stamped before it.
    virtual PlatformResult<Timestamp> serverTime() = 0;

    // The rules consulted from now on (null restores allow-all).
    virtual void setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) = 0;
};

} // namespace morvik
