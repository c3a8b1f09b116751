/*
 * Collects document writes, and the versions of documents read, so that they can be committed
 * together. Batches and transactions put each write through the same checks and store the first
 * problem instead of throwing or returning it, which lets calls be chained. After a problem no
 * further write is added. A batch reports it at commit, a transaction at its next read. A
 * transaction must do its reads before its first write.
 */
#include "morvik/platform/document_database.h"

#include "document_database_context.h"
#include "document_validation.h"

namespace morvik {

using documentvalidation::invalidArgument;

// ---- WriteBatch -----------------------------------------------------------------------------------

namespace {
// The first problem of one write to be added to a batch or transaction.
std::optional<PlatformError> writeProblem(const std::shared_ptr<DocumentDatabaseContext>& owner,
                                          const std::shared_ptr<DocumentDatabaseContext>& documentContext,
                                          const std::optional<PlatformError>& documentInvalid, qsizetype writesSoFar,
                                          DocumentWrite::Kind kind, const DocumentMap& data) {
    // The reference's own problem comes first, so a malformed reference is reported as such and
    // not as one of another database.
    if (documentInvalid) return documentInvalid;
    if (documentContext != owner)
        return invalidArgument(QStringLiteral("A document of another database cannot be written here"));
    // The count excludes the write being added: with a limit of 500, the 500th write sees 499 and
    // passes, and the next sees 500 and is refused.
    if (writesSoFar >= maxWritesPerCommit)
        return invalidArgument(QStringLiteral("At most %1 writes can be committed together").arg(maxWritesPerCommit));
    return documentvalidation::checkWriteData(data, kind);
}

DocumentWrite::Kind setKind(SetOptions options) {
    return options.merge ? DocumentWrite::Kind::merge : DocumentWrite::Kind::set;
}
} // namespace

WriteBatch::WriteBatch(std::shared_ptr<DocumentDatabaseContext> context) : context_(std::move(context)) {}

// The document's context must be the very same object as the batch's; the pointers are compared,
// not what they hold.
void WriteBatch::add(const DocumentReference& document, DocumentWrite::Kind kind, const DocumentMap& data) {
    if (invalid_) return;
    invalid_ = writeProblem(context_, document.context_, document.invalid_, size(), kind, data);
    if (!invalid_) writes_.push_back(DocumentWrite{kind, document.key_, data});
}

WriteBatch& WriteBatch::set(const DocumentReference& document, const DocumentMap& data, SetOptions options) {
    add(document, setKind(options), data);
    return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& document, const DocumentMap& fields) {
    add(document, DocumentWrite::Kind::update, fields);
    return *this;
}

WriteBatch& WriteBatch::remove(const DocumentReference& document) {
    add(document, DocumentWrite::Kind::remove, {});
    return *this;
}

// Records the version that was read, for the backend to receive with the writes at commit. These
// entries do not count towards the write limit.
WriteBatch& WriteBatch::requireUnchanged(const DocumentSnapshot& read) {
    if (invalid_) return *this;
    if (read.context_ != context_)
        invalid_ = invalidArgument(QStringLiteral("A document read from another database cannot be required here"));
    else
        reads_.push_back(ReadVersion{read.key_, read.version_});
    return *this;
}

PlatformResult<void> WriteBatch::commit() {
    if (committed_)
        return PlatformError(errorCodes::failedPrecondition, QStringLiteral("A write batch commits only once"));
    // Set before the outcome is known, so a batch that is invalid or that the backend refuses is
    // used up too; a retry needs a new batch.
    committed_ = true;
    if (invalid_) return *invalid_;
    // Without writes the backend is not called, so versions recorded by requireUnchanged() are not
    // compared either.
    if (writes_.empty()) return {};
    return context_->backend->commit(context_->caller, writes_, reads_);
}

// ---- Transaction ----------------------------------------------------------------------------------

Transaction::Transaction(std::shared_ptr<DocumentDatabaseContext> context) : context_(std::move(context)) {}

PlatformResult<DocumentSnapshot> Transaction::get(const DocumentReference& document) {
    if (invalid_) return *invalid_;
    if (!writes_.empty()) {
        // Reading after a write spoils the whole transaction: the error is kept, and later reads
        // return it while later writes are ignored.
        invalid_ = invalidArgument(QStringLiteral("A transaction must read every document before it writes"));
        return *invalid_;
    }
    // An invalid reference passes on to document.get() instead of being called foreign. Unlike a
    // late read, a foreign document fails only this call and leaves invalid_ unset.
    if (document.context_ != context_ && !document.invalid_)
        return invalidArgument(QStringLiteral("A document of another database cannot be read here"));
    auto snapshot = document.get();
    if (!snapshot) return snapshot;
    // Only a successful read is recorded; reading the same document twice adds two entries.
    reads_.push_back(ReadVersion{document.key_, snapshot->version_});
    return snapshot;
}

// Works as WriteBatch::add does: the first problem stays in invalid_, and the caller sees no error
// from the write itself.
void Transaction::add(const DocumentReference& document, DocumentWrite::Kind kind, const DocumentMap& data) {
    if (invalid_) return;
    invalid_ = writeProblem(context_, document.context_, document.invalid_, static_cast<qsizetype>(writes_.size()),
                            kind, data);
    if (!invalid_) writes_.push_back(DocumentWrite{kind, document.key_, data});
}

Transaction& Transaction::set(const DocumentReference& document, const DocumentMap& data, SetOptions options) {
    add(document, setKind(options), data);
    return *this;
}

Transaction& Transaction::update(const DocumentReference& document, const DocumentMap& fields) {
    add(document, DocumentWrite::Kind::update, fields);
    return *this;
}

Transaction& Transaction::remove(const DocumentReference& document) {
    add(document, DocumentWrite::Kind::remove, {});
    return *this;
}

} // namespace morvik
