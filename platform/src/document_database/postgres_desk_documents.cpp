/*
 * Routes document reads, commits and live reads to one of two backends by the login set in
 * actAs(): the signed-in role's own database, or the gate's connection with its single-document
 * look-ups. The public calls ask session() first; a null backend sends them down the gate path,
 * while an error is returned without trying the gate. Both connections open on demand and are
 * dropped by a change of login. Live reads survive that change: their state lives in LiveRead, and
 * only the listener inside it is replaced, through bind(), on a later turn of the event loop.
 */
#include "document_database/postgres_desk_documents.h"

#include "document_database/access_check.h"
#include "document_database/postgres_document_database.h"
#include "document_database/postgres_row_security.h"
#include "document_database/query_evaluator.h"

#include <QtCore/QObject>

#include <algorithm>

namespace morvik {

// Owned by the client's handle, while the backend's list holds a plain pointer to it. The delivery
// lambda made in bind() also points here, so the object must keep its address for as long as
// `bound` exists.
struct PostgresDeskDocuments::LiveRead {
    CallerIdentity caller;
    ListenTarget target;
    BackendSnapshotCallback callback;
    // The live read at the backend that serves it now; none between a change of login and its binding.
    std::unique_ptr<BackendListener> bound;
    // The documents last delivered, by key and version, so that a new binding delivers only a change.
    std::optional<std::vector<std::pair<DocumentKey, qint64>>> delivered;
    // Set once a result was an error. bindUnbound() then passes the read over, so a refused live
    // read stays ended after later logins too.
    bool ended = false;
};

// Non-owning list. Handles reach it through a weak_ptr, so a handle that outlives the backend
// finds it gone instead of touching freed memory.
struct PostgresDeskDocuments::LiveReads {
    std::vector<LiveRead*> reads;
};

namespace {

using DeskLiveRead = PostgresDeskDocuments::LiveRead;
using DeskLiveReads = PostgresDeskDocuments::LiveReads;

// The client's handle of one live read; the read is bound again whenever the desk's login changes.
class DeskLiveReadHandle final : public BackendListener {
public:
    DeskLiveReadHandle(std::weak_ptr<DeskLiveReads> reads, std::unique_ptr<DeskLiveRead> read)
        : reads_(std::move(reads)), read_(std::move(read)) {}

    // The pointer leaves the list before read_ is destroyed with the members, so actAs() and
    // bindUnbound() cannot meet a dead entry.
    ~DeskLiveReadHandle() override {
        if (const auto reads = reads_.lock()) std::erase(reads->reads, read_.get());
    }

    // The caller is stored even while nothing is bound: between a change of login and the queued
    // rebinding, this is how the next bind() learns whom to read for.
    void changeCaller(const CallerIdentity& caller) override {
        read_->caller = caller;
        if (read_->bound) read_->bound->changeCaller(caller);
    }

private:
    std::weak_ptr<DeskLiveReads> reads_;
    std::unique_ptr<DeskLiveRead> read_;
};

// Two absent logins count as the same, an absent and a present one as different.
bool sameLogin(const std::optional<PostgresLogin>& a, const std::optional<PostgresLogin>& b) {
    if (!a || !b) return !a && !b;
    return a->connectionInfo == b->connectionInfo && a->user == b->user && a->password == b->password;
}

// Whether the server turned the login down, as opposed to not being reached: it asked for a password
// and refused the one given, or libpq had none to give it.
bool refusedLogin(const PostgresError& error) {
    return error.passwordRequested || error.message.contains(QLatin1String("no password supplied"));
}

} // namespace

// Until setAccessRules() is called the in-process rules allow everything. rebinder_ is declared
// last and so destroyed first, which drops a queued rebinding before the members it would use are
// gone.
PostgresDeskDocuments::PostgresDeskDocuments(PostgresLogin gate)
    : gateLogin_(std::move(gate)), rules_(std::make_shared<AllowAllDocumentAccess>()),
      gateListeners_([this](const CallerIdentity& caller, const ListenTarget& target) {
          return readWithoutSession(caller, target);
      }),
      liveReads_(std::make_shared<LiveReads>()), rebinder_(std::make_unique<QObject>()) {}

// Listeners are released in the body because session_ and gateListeners_, which made them, are
// destroyed only after it.
PostgresDeskDocuments::~PostgresDeskDocuments() {
    // The live reads outlive the backend as handles that deliver nothing more.
    for (LiveRead* read : liveReads_->reads)
        read->bound.reset();
}

// A failure other than a refusal leaves gate_ empty and still counts as success; gate() tries
// again at the next look-up and reports the error then.
PlatformResult<void> PostgresDeskDocuments::open() {
    if (gate_) return {};
    auto connection = PostgresConnection::open(gateLogin_);
    if (connection) {
        gate_ = std::move(*connection);
        return {};
    }
    if (refusedLogin(connection.error()))
        return PlatformError(errorCodes::permissionDenied,
                             QStringLiteral("The server refused the sign-in gate's login: ") +
                                 connection.error().message);
    return {};
}

// An unchanged login keeps its connections and live reads as they are. Otherwise the listeners go
// before session_, the backend that may have made them. What each read last delivered is kept for
// comparison after rebinding.
void PostgresDeskDocuments::actAs(std::optional<PostgresLogin> session) {
    if (sameLogin(sessionLogin_, session)) return;
    for (LiveRead* read : liveReads_->reads)
        read->bound.reset();
    session_.reset();
    // Signed in, the desk needs no gate; signed out, its connection opens at the first look-up.
    gate_.reset();
    sessionLogin_ = std::move(session);
    // If the login changes twice before the loop runs, two calls are queued: the first binds to
    // the latest login, the second finds nothing left to bind.
    QMetaObject::invokeMethod(
        rebinder_.get(), [this] { bindUnbound(); }, Qt::QueuedConnection);
}

// Has three outcomes: an error when the login cannot be opened, a null pointer when nobody is
// signed in, and otherwise the backend. Callers must test both the result and the pointer. After
// an error sessionLogin_ stays set, so the next call tries again.
PlatformResult<PostgresDocumentDatabase*> PostgresDeskDocuments::session() {
    if (!sessionLogin_) return static_cast<PostgresDocumentDatabase*>(nullptr);
    if (!session_) {
        auto opened = PostgresDocumentDatabase::open(*sessionLogin_);
        if (!opened) return opened.error();
        session_ = std::move(*opened);
        session_->setAccessRules(rules_);
    }
    return session_.get();
}

PlatformResult<PostgresConnection*> PostgresDeskDocuments::gate() {
    if (!gate_) {
        auto connection = PostgresConnection::open(gateLogin_);
        if (!connection) return connection.error().toPlatformError();
        gate_ = std::move(*connection);
    }
    return gate_.get();
}

PlatformResult<std::optional<StoredDocument>>
PostgresDeskDocuments::lookUp(const QString& collectionPath, const QString& field, const QString& value) {
    auto connection = gate();
    if (!connection) return connection.error();
    auto found = lookUpForSignIn(**connection, collectionPath, field, value);
    // A connection the server left behind when it restarted is opened again by the next statement.
    if (!found && (*connection)->isLost()) found = lookUpForSignIn(**connection, collectionPath, field, value);
    return found;
}

PlatformResult<std::optional<StoredDocument>> PostgresDeskDocuments::gateGet(const CallerIdentity& caller,
                                                                             const DocumentKey& key) {
    auto found = lookUp(key.collectionPath, documentIdFieldPath, key.id);
    if (!found) return found;
    // Points into *found, so the check has to come before restrictToVisible() edits the document.
    // The rules get null for a missing one.
    const DocumentMap* data = found->has_value() ? &(*found)->data.map() : nullptr;
    if (auto refused = checkAccess(*rules_, caller, DocumentAccess::get, key, data)) return *refused;
    restrictToVisible(*rules_, caller, *found);
    return found;
}

// List access is checked twice: with no documents, so that a refused caller costs no look-up, and
// again with what was found. The result holds one document at most.
PlatformResult<std::vector<StoredDocument>> PostgresDeskDocuments::gateQuery(const CallerIdentity& caller,
                                                                             const QuerySpec& query) {
    if (auto refused = checkListAccess(*rules_, caller, query, {})) return *refused;
    // The gate finds a document by one field's text; the query's other conditions are checked here.
    std::vector<StoredDocument> found;
    // The first text equality that finds a document decides. With filters n == 7 and code == "K1",
    // the first is skipped as not text, the second is looked up, and evaluateQuery() drops the
    // document if its n is not 7. Without a usable filter the list stays empty.
    for (const FieldFilter& filter : query.filters) {
        if (filter.op != FilterOperator::equal || !filter.value.isText()) continue;
        auto document = lookUp(query.collectionPath, filter.field, filter.value.toText());
        if (!document) return document.error();
        if (!document->has_value()) continue;
        found = evaluateQuery(query, {std::move(**document)});
        break;
    }
    if (auto refused = checkListAccess(*rules_, caller, query, found)) return *refused;
    restrictToVisible(*rules_, caller, found);
    return found;
}

// Goes through the public reads, which ask session() again. A live read bound here because the
// session failed to open therefore gets that error, or the session's documents if it opens by now,
// and not the gate's answer.
PlatformResult<std::vector<StoredDocument>> PostgresDeskDocuments::readWithoutSession(const CallerIdentity& caller,
                                                                                      const ListenTarget& target) {
    if (target.query) return runQuery(caller, *target.query);
    auto document = getDocument(caller, target.document);
    if (!document) return document.error();
    if (!document->has_value()) return std::vector<StoredDocument>();
    return std::vector<StoredDocument>{std::move(**document)};
}

PlatformResult<std::optional<StoredDocument>> PostgresDeskDocuments::getDocument(const CallerIdentity& caller,
                                                                                 const DocumentKey& key) {
    auto backend = session();
    if (!backend) return backend.error();
    if (*backend) return (*backend)->getDocument(caller, key);
    return gateGet(caller, key);
}

PlatformResult<std::vector<DocumentRead>> PostgresDeskDocuments::getDocuments(const CallerIdentity& caller,
                                                                              const QString& collectionPath,
                                                                              const QStringList& ids) {
    auto backend = session();
    if (!backend) return backend.error();
    if (*backend) return (*backend)->getDocuments(caller, collectionPath, ids);
    // The gate finds one document at a time.
    std::vector<DocumentRead> reads;
    reads.reserve(static_cast<std::size_t>(ids.size()));
    // Each id gets its own entry in the order asked, so a refusal or failure for one does not stop
    // the others.
    for (const QString& id : ids)
        reads.push_back(gateGet(caller, DocumentKey{collectionPath, id}));
    return reads;
}

PlatformResult<std::vector<StoredDocument>> PostgresDeskDocuments::runQuery(const CallerIdentity& caller,
                                                                            const QuerySpec& query) {
    auto backend = session();
    if (!backend) return backend.error();
    if (*backend) return (*backend)->runQuery(caller, query);
    return gateQuery(caller, query);
}

PlatformResult<qint64> PostgresDeskDocuments::runCount(const CallerIdentity& caller, const QuerySpec& query) {
    auto backend = session();
    if (!backend) return backend.error();
    if (*backend) return (*backend)->runCount(caller, query);
    // Counted from the documents the gate query returns, so the answer is 0 or 1.
    auto documents = gateQuery(caller, query);
    if (!documents) return documents.error();
    return static_cast<qint64>(documents->size());
}

// With a login set but its session not opening, the caller gets the connection's error, not the
// refusal below.
PlatformResult<void> PostgresDeskDocuments::commit(const CallerIdentity& caller,
                                                   const std::vector<DocumentWrite>& writes,
                                                   const std::vector<ReadVersion>& reads) {
    auto backend = session();
    if (!backend) return backend.error();
    if (*backend) return (*backend)->commit(caller, writes, reads);
    // The gate writes nothing, whoever the client says it acts for.
    return accessRefusal(CallerIdentity());
}

std::unique_ptr<BackendListener> PostgresDeskDocuments::listen(const CallerIdentity& caller, const ListenTarget& target,
                                                               BackendSnapshotCallback callback) {
    auto read = std::make_unique<LiveRead>(LiveRead{caller, target, std::move(callback), nullptr, std::nullopt, false});
    // Stays valid after the unique_ptr is moved into the handle, since only the pointer moves and
    // not the object.
    LiveRead& live = *read;
    liveReads_->reads.push_back(&live);
    auto handle = std::make_unique<DeskLiveReadHandle>(liveReads_, std::move(read));
    bind(live);
    return handle;
}

void PostgresDeskDocuments::bind(LiveRead& read) {
    auto deliver = [live = &read](const PlatformResult<std::vector<StoredDocument>>& result) {
        // The client may end the live read inside the callback: nothing of it is touched after.
        if (!result) {
            live->ended = true;
            live->callback(result);
            return;
        }
        std::vector<std::pair<DocumentKey, qint64>> documents;
        documents.reserve(result->size());
        for (const StoredDocument& document : *result)
            documents.emplace_back(document.key, document.version);
        // An unset `delivered` equals no list, so even an empty first result is delivered. After
        // (a, 3), (b, 5), the same pairs in the same order are dropped, while (a, 3), (b, 6)
        // passes the whole result on.
        if (live->delivered == documents) return;
        live->delivered = std::move(documents);
        live->callback(result);
    };
    // A failed session is not reported from here: the read goes to gateListeners_, whose reading
    // meets the error and delivers it through the callback.
    auto backend = session();
    if (backend && *backend)
        read.bound = (*backend)->listen(read.caller, read.target, std::move(deliver));
    else
        read.bound = gateListeners_.listen(read.caller, read.target, std::move(deliver));
}

void PostgresDeskDocuments::bindUnbound() {
    // Binding delivers on a later turn, so the list does not change while it is walked.
    for (LiveRead* read : liveReads_->reads)
        if (!read->bound && !read->ended) bind(*read);
}

PlatformResult<Timestamp> PostgresDeskDocuments::serverTime() {
    auto backend = session();
    if (!backend) return backend.error();
    if (*backend) return (*backend)->serverTime();
    auto connection = gate();
    if (!connection) return connection.error();
    return postgresServerTime(**connection);
}

// Null becomes the allow-all rules, so rules_ can be dereferenced unchecked in the gate's reads. A
// session opened later receives them in session().
void PostgresDeskDocuments::setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) {
    rules_ = rules ? std::move(rules) : std::make_shared<AllowAllDocumentAccess>();
    if (session_) session_->setAccessRules(rules_);
}

} // namespace morvik
