/*
 * Lines up the rows of a read by id with the ids requested. The constructor fills every slot with
 * "missing" and indexes the slots by id; found() then overwrites the slots of its id, so take()
 * belongs after the last row.
 */
#include "document_database/document_reads_by_id.h"

namespace morvik {

PlatformError unreadableStoredDocument(const DocumentKey& key) {
    return PlatformError(errorCodes::internal, QStringLiteral("The stored document %1 cannot be read").arg(key.path()));
}

DocumentReadsById::DocumentReadsById(QString collectionPath, const QStringList& ids)
    : collectionPath_(std::move(collectionPath)),
      reads_(static_cast<std::size_t>(ids.size()), std::optional<StoredDocument>()) {
    positions_.reserve(ids.size());
    // For the ids a, b, a this records positions 0 and 2 under a and 1 under b.
    for (qsizetype i = 0; i < ids.size(); ++i)
        positions_[ids[i]].push_back(static_cast<std::size_t>(i));
}

void DocumentReadsById::found(const QString& id, std::optional<DocumentData> data, qint64 version) {
    const auto asked = positions_.constFind(id);
    if (asked == positions_.cend()) return;
    const DocumentKey key{collectionPath_, id};
    for (const std::size_t position : *asked) {
        if (data) {
            reads_[position] = std::optional<StoredDocument>(StoredDocument{key, *data, version});
        } else {
            reads_[position] = unreadableStoredDocument(key);
        }
    }
}

} // namespace morvik
