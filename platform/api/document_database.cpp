/*
 * Makes the entry points of the database client: references, batches and transactions that share
 * one context holding the backend, the caller and the open live reads. Path errors do not surface
 * here; they travel inside the reference that is returned. Since the context is shared,
 * setCaller() also affects references made earlier.
 */
#include "morvik/platform/document_database.h"

#include "document_database_context.h"
#include "document_validation.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>

namespace morvik {

DocumentDatabase::DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend> backend, CallerIdentity caller)
    : context_(std::make_shared<DocumentDatabaseContext>(std::move(backend), std::move(caller))) {}

CollectionReference DocumentDatabase::collection(const QString& path) const {
    QStringList segments;
    return CollectionReference(context_, path, documentvalidation::splitPath(path, false, segments));
}

// The last segment becomes the id and the rest the collection path: "a/b/c/d" gives collection
// "a/b/c" and id "d". For an invalid path the whole text is kept as the id, next to the error.
DocumentReference DocumentDatabase::documentAt(const QString& path) const {
    QStringList segments;
    auto invalid = documentvalidation::splitPath(path, true, segments);
    if (invalid) return DocumentReference(context_, DocumentKey{QString(), path}, invalid);
    const QString id = segments.takeLast();
    return DocumentReference(context_, DocumentKey{segments.join(QLatin1Char('/')), id}, std::nullopt);
}

WriteBatch DocumentDatabase::batch() const {
    return WriteBatch(context_);
}

// The body can run several times, so its effects outside the transaction must bear repeating. Each
// attempt starts with a fresh Transaction, and commit() gets the reads along with the writes. Only
// an aborted commit is tried again; an error from the body, an invalid transaction or another
// commit error ends the loop. A maxAttempts of 0 or less still gives one attempt.
PlatformResult<void> DocumentDatabase::runTransaction(const std::function<PlatformResult<void>(Transaction&)>& body,
                                                      int maxAttempts) const {
    const int attempts = std::max(1, maxAttempts);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Transaction transaction(context_);
        auto outcome = body(transaction);
        if (!outcome) return outcome;
        if (transaction.invalid_) return *transaction.invalid_;
        auto committed = context_->backend->commit(context_->caller, transaction.writes_, transaction.reads_);
        if (committed || committed.error().code() != errorCodes::aborted) return committed;
    }
    return PlatformError(
        errorCodes::aborted,
        QStringLiteral("The transaction gave up after %1 attempts: documents it read kept changing").arg(attempts));
}

void DocumentDatabase::setCaller(CallerIdentity caller) {
    if (caller == context_->caller) return;
    context_->caller = std::move(caller);
    // Live reads keep no identity of their own: each is checked again for the new caller. The copy
    // lets a live read go while the others are told.
    const std::vector<BackendListener*> liveReads = context_->liveReads;
    // Telling one live read can destroy another, which leaves a dangling pointer in the copy. Each
    // pointer is therefore looked up in the current list before it is used.
    for (BackendListener* liveRead : liveReads)
        if (std::find(context_->liveReads.begin(), context_->liveReads.end(), liveRead) != context_->liveReads.end())
            liveRead->changeCaller(context_->caller);
}

CallerIdentity DocumentDatabase::caller() const {
    return context_->caller;
}

const std::shared_ptr<DocumentDatabaseBackend>& DocumentDatabase::backend() const {
    return context_->backend;
}

QString DocumentDatabase::newAutomaticId() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr quint32 alphabetSize = sizeof(alphabet) - 1;
    // With 62 letters, 256 % 62 is 8, so the limit is 248, or four full rounds of the alphabet.
    // Byte 247 gives index 61, the '9', while 248 to 255 are drawn again, as they would make the
    // first eight letters likelier.
    constexpr quint32 unbiasedLimit = 256 - 256 % alphabetSize; // bytes at or above this would favour some letters
    QString id;
    id.reserve(20);
    while (id.size() < 20) {
        const quint32 byte = QRandomGenerator::system()->generate() & 0xFF;
        if (byte < unbiasedLimit) id.append(QLatin1Char(alphabet[byte % alphabetSize]));
    }
    return id;
}

} // namespace morvik
