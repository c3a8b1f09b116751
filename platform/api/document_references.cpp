/*
 * Implements what a document reference can do: step to its parent or to a collection below it,
 * read, write and listen. A reference made from a bad name carries the error in invalid_ and
 * passes it on to what is derived from it, so reads, writes and listens report it before they
 * touch the context. The writes all meet in commitOne, which validates the data and hands the
 * backend a commit of one write.
 */
#include "morvik/platform/document_database.h"

#include "document_database_context.h"
#include "document_validation.h"

namespace morvik {

using documentvalidation::invalidArgument;

// ---- DocumentReference ----------------------------------------------------------------------------

DocumentReference::DocumentReference(std::shared_ptr<DocumentDatabaseContext> context, DocumentKey key,
                                     std::optional<PlatformError> invalid)
    : context_(std::move(context)), key_(std::move(key)), invalid_(std::move(invalid)) {}

CollectionReference DocumentReference::parent() const {
    return CollectionReference(context_, key_.collectionPath, invalid_);
}

CollectionReference DocumentReference::collection(const QString& name) const {
    std::optional<PlatformError> invalid = invalid_;
    if (!invalid) invalid = documentvalidation::checkSegment(name, QStringLiteral("The collection name"));
    // Counts segments by the slashes: a document path "a/b" has one slash and two segments, and
    // the new name makes three, hence + 2.
    if (!invalid && key_.path().count(QLatin1Char('/')) + 2 > maxPathSegments)
        invalid = invalidArgument(QStringLiteral("The collection path has more than %1 segments").arg(maxPathSegments));
    return CollectionReference(context_, key_.path() + QLatin1Char('/') + name, invalid);
}

PlatformResult<DocumentSnapshot> DocumentReference::get() const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();
    auto stored = context_->backend->getDocument(context_->caller, key_);
    if (!stored) return stored.error();
    // A missing document is a successful read: the snapshot has no data and version 0.
    if (!stored->has_value()) return DocumentSnapshot(context_, key_, std::nullopt, 0);
    return DocumentSnapshot::fromStored(context_, std::move(**stored));
}

PlatformResult<void> DocumentReference::commitOne(DocumentWrite::Kind kind, const DocumentMap& data) const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();
    if (auto error = documentvalidation::checkWriteData(data, kind)) return *error;
    return context_->backend->commit(context_->caller, {DocumentWrite{kind, key_, data}});
}

PlatformResult<void> DocumentReference::set(const DocumentMap& data, SetOptions options) const {
    return commitOne(options.merge ? DocumentWrite::Kind::merge : DocumentWrite::Kind::set, data);
}

PlatformResult<void> DocumentReference::update(const DocumentMap& fields) const {
    return commitOne(DocumentWrite::Kind::update, fields);
}

PlatformResult<void> DocumentReference::remove() const {
    return commitOne(DocumentWrite::Kind::remove, {});
}

Subscription DocumentReference::addSnapshotListener(DocumentSnapshotListener listener) const {
    // The error goes to the listener later, from the event loop. The caller gets the same kind of
    // handle as for a working read and must keep it to hear of the failure.
    if (invalid_ || !context_) return liveReadHandle(failedListener(invalid_ ? *invalid_ : noDatabase(), listener));
    auto context = context_;
    const DocumentKey key = key_;
    // The callback captures copies instead of this, because the read can outlive the reference.
    // Its shared pointer also keeps the context alive for as long as the callback exists.
    return liveReadHandle(
        listenAsCaller(context, ListenTarget{std::nullopt, key},
                       [context, key, listener](const PlatformResult<std::vector<StoredDocument>>& result) {
                           if (!result) {
                               listener(result.error());
                           } else if (result->empty()) {
                               listener(DocumentSnapshot(context, key, std::nullopt, 0));
                           } else {
                               listener(DocumentSnapshot::fromStored(context, result->front()));
                           }
                       }));
}

} // namespace morvik
