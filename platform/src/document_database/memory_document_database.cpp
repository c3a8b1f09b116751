/*
 * Answers reads, queries, counts and commits from nested in-memory maps. The entry points that
 * count failures take a fault first and then share readDocument and readQuery, which apply the
 * access rules; the listeners come to the same two through readTarget, which looks only at the
 * unreachable flag. A commit checks the versions read, plans its changes, stores them under one
 * new version and then tells the listeners which collections changed.
 */
#include "document_database/memory_document_database.h"

#include "document_database/access_check.h"
#include "document_database/query_evaluator.h"

namespace morvik {

// The listeners call back into this object. listeners_ is declared last, so rules_ and
// collections_, which readTarget uses, are built before it and destroyed after it.
MemoryDocumentDatabase::MemoryDocumentDatabase(CommitClock clock)
    : clock_(std::move(clock)), rules_(std::make_shared<AllowAllDocumentAccess>()),
      listeners_(
          [this](const CallerIdentity& caller, const ListenTarget& target) { return readTarget(caller, target); }) {}

MemoryDocumentDatabase::~MemoryDocumentDatabase() = default;

// Replaces what is left of an earlier call instead of adding to it; a count of zero or less turns
// the failures off. With count 2 the next two counted calls fail and the third goes through.
void MemoryDocumentDatabase::failNextOperations(int count, const QString& code, const QString& detail) {
    failuresLeft_ = count;
    injectedFailure_ = PlatformError(code, detail);
}

void MemoryDocumentDatabase::setUnreachable(bool unreachable) {
    unreachable_ = unreachable;
}

std::optional<PlatformError> MemoryDocumentDatabase::unreachableError() const {
    if (!unreachable_) return std::nullopt;
    return PlatformError(errorCodes::unavailable, QStringLiteral("The service is currently unavailable."));
}

std::optional<PlatformError> MemoryDocumentDatabase::takeFault() {
    // Comes first so that calls refused as unreachable do not use up injected failures: with 2
    // left, five calls while unreachable still leave 2.
    if (auto error = unreachableError()) return error;
    if (failuresLeft_ <= 0) return std::nullopt;
    --failuresLeft_;
    return injectedFailure_;
}

PlatformResult<Timestamp> MemoryDocumentDatabase::serverTime() {
    if (auto error = unreachableError()) return *error;
    return clock_();
}

void MemoryDocumentDatabase::setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) {
    // A null argument brings back the allow-all rules, so rules_ is never null and can be
    // dereferenced unchecked.
    rules_ = rules ? std::move(rules) : std::make_shared<AllowAllDocumentAccess>();
}

const StoredDocument* MemoryDocumentDatabase::find(const DocumentKey& key) const {
    const auto collection = collections_.find(key.collectionPath);
    if (collection == collections_.end()) return nullptr;
    const auto document = collection->second.find(key.id);
    return document == collection->second.end() ? nullptr : &document->second;
}

std::vector<StoredDocument> MemoryDocumentDatabase::queryDocuments(const QuerySpec& query) const {
    std::vector<StoredDocument> candidates;
    const auto collection = collections_.find(query.collectionPath);
    if (collection != collections_.end()) {
        candidates.reserve(collection->second.size());
        for (const auto& [id, document] : collection->second)
            if (matchesQuery(query, document)) candidates.push_back(document);
    }
    return evaluateQuery(query, std::move(candidates));
}

PlatformResult<std::optional<StoredDocument>> MemoryDocumentDatabase::readDocument(const CallerIdentity& caller,
                                                                                   const DocumentKey& key) {
    const StoredDocument* stored = find(key);
    return allowedRead(*rules_, caller, key, stored ? std::optional<StoredDocument>(*stored) : std::nullopt);
}

PlatformResult<std::vector<StoredDocument>> MemoryDocumentDatabase::readQuery(const CallerIdentity& caller,
                                                                              const QuerySpec& query) {
    auto documents = queryDocuments(query);
    // The check gets the full result before restrictToVisible narrows it in place; the other way
    // round it would judge a list already cut down.
    if (auto refused = checkListAccess(*rules_, caller, query, documents)) return *refused;
    restrictToVisible(*rules_, caller, documents);
    return documents;
}

PlatformResult<std::vector<StoredDocument>> MemoryDocumentDatabase::readTarget(const CallerIdentity& caller,
                                                                               const ListenTarget& target) {
    if (auto error = unreachableError()) return *error;
    if (target.query) return readQuery(caller, *target.query);
    auto document = readDocument(caller, target.document);
    if (!document) return document.error();
    if (!document->has_value()) return std::vector<StoredDocument>();
    return std::vector<StoredDocument>{**document};
}

PlatformResult<std::optional<StoredDocument>> MemoryDocumentDatabase::getDocument(const CallerIdentity& caller,
                                                                                  const DocumentKey& key) {
    if (auto fault = takeFault()) return *fault;
    return readDocument(caller, key);
}

PlatformResult<std::vector<DocumentRead>> MemoryDocumentDatabase::getDocuments(const CallerIdentity& caller,
                                                                               const QString& collectionPath,
                                                                               const QStringList& ids) {
    // One fault covers the whole batch. After that each id has its own result, in the order of
    // ids, so one refused document leaves the others readable.
    if (auto fault = takeFault()) return *fault;
    std::vector<DocumentRead> reads;
    reads.reserve(static_cast<std::size_t>(ids.size()));
    for (const QString& id : ids)
        reads.push_back(readDocument(caller, DocumentKey{collectionPath, id}));
    return reads;
}

PlatformResult<std::vector<StoredDocument>> MemoryDocumentDatabase::runQuery(const CallerIdentity& caller,
                                                                             const QuerySpec& query) {
    if (auto fault = takeFault()) return *fault;
    return readQuery(caller, query);
}

PlatformResult<qint64> MemoryDocumentDatabase::runCount(const CallerIdentity& caller, const QuerySpec& query) {
    if (auto fault = takeFault()) return *fault;
    // Uses readQuery because runQuery would take a second fault; documents hidden from the caller
    // are not counted.
    auto documents = readQuery(caller, query);
    if (!documents) return documents.error();
    return static_cast<qint64>(documents->size());
}

PlatformResult<void> MemoryDocumentDatabase::commit(const CallerIdentity& caller,
                                                    const std::vector<DocumentWrite>& writes,
                                                    const std::vector<ReadVersion>& reads) {
    if (auto fault = takeFault()) return *fault;
    for (const auto& read : reads) {
        const StoredDocument* stored = find(read.key);
        // Version 0 stands for a missing document, which works because stored versions start at 1.
        // A read at version 3 aborts if the document is now at 5 or deleted (0 != 3), and a read
        // that found nothing aborts once the document exists.
        if ((stored ? stored->version : 0) != read.version)
            return PlatformError(errorCodes::aborted,
                                 QStringLiteral("The document changed since it was read: ") + read.key.path());
    }
    // Nothing is stored until the whole plan has succeeded, so a refused write leaves the maps as
    // they were.
    auto changes = planCommit(
        writes,
        [this](const DocumentKey& key) -> PlatformResult<std::optional<DocumentMap>> {
            const StoredDocument* stored = find(key);
            return stored ? std::optional<DocumentMap>(stored->data.map()) : std::nullopt;
        },
        *rules_, caller, clock_());
    if (!changes) return changes.error();

    // Taken after planning, so a refused commit uses no number. The documents of one commit share
    // it, and since it only grows, a document deleted and made again does not match an older read.
    const qint64 version = ++lastVersion_;
    QStringList touched;
    for (auto& change : *changes) {
        if (change.after) {
            collections_[change.key.collectionPath][change.key.id] =
                StoredDocument{change.key, std::move(*change.after), version};
        } else if (auto collection = collections_.find(change.key.collectionPath); collection != collections_.end()) {
            collection->second.erase(change.key.id);
        }
        if (!touched.contains(change.key.collectionPath)) touched << change.key.collectionPath;
    }
    // Comes after the loop so that a listener reading again finds the whole commit; touched names
    // each collection once, however many of its documents changed.
    listeners_.notifyChanged(touched);
    return {};
}

std::unique_ptr<BackendListener> MemoryDocumentDatabase::listen(const CallerIdentity& caller,
                                                                const ListenTarget& target,
                                                                BackendSnapshotCallback callback) {
    return listeners_.listen(caller, target, std::move(callback));
}

} // namespace morvik
