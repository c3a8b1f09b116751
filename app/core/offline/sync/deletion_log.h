#pragma once

#include "app/core/registers/collection_spec.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

namespace morvik {

// The cloud's deletion log (`collections::deletionLog`): an entry per record deleted from a collection
// the desks download, {collection, documentId, schoolId, deletedAt (the server's time), deletedBy}, under
// "<school>__<collection>__<document id>". A desk reads the entries since its checkpoint and removes its
// copies; an entry outlives the longest a desk may stay away (`SyncDownloadContext::deletionLogRetention`),
// then may go.
namespace deletionLogFields {
inline const QString collection = QStringLiteral("collection");
inline const QString documentId = QStringLiteral("documentId");
inline const QString schoolId = QStringLiteral("schoolId");
inline const QString deletedAt = QStringLiteral("deletedAt");
inline const QString deletedBy = QStringLiteral("deletedBy");
} // namespace deletionLogFields

// The text an edit of a record deleted on another desk is refused with.
QString deletedElsewhereMessage();

// Whether deletions from the collection are logged: the collections the desks download, as the
// program's collection specs declare them (`CollectionSyncSpec::download`).
bool logsDeletionsOf(const QString& collection);

// Makes the downloaded collections of `specs` those whose deletions are logged, in place of any given
// before. The program does so once at start-up, before anything is deleted; none are logged until then.
void logDeletionsOfDownloadedCollections(const CollectionSpecs& specs);

// The log entry of a record.
DocumentReference deletionLogEntry(const DocumentDatabase& cloud, const QString& schoolId, const QString& collection,
                                   const QString& documentId);

// Adds to `batch` the delete of the record and, where its collection is logged, its log entry, stamped
// by the server and signed by the cloud's caller: the two go out together or not at all.
void removeWithLogEntry(WriteBatch& batch, const DocumentDatabase& cloud, const QString& schoolId,
                        const QString& collection, const QString& documentId);

// Whether the log holds a deletion of the record.
PlatformResult<bool> isLoggedDeleted(const DocumentDatabase& cloud, const QString& schoolId, const QString& collection,
                                     const QString& documentId);

// The school's entries of the collection logged at or after `since`, oldest first.
Query deletionsSince(const DocumentDatabase& cloud, const QString& schoolId, const QString& collection,
                     const Timestamp& since);

// Removes the school's entries of the collection logged before `before`, in batches; how many went.
PlatformResult<qint64> removeDeletionsBefore(const DocumentDatabase& cloud, const QString& schoolId,
                                             const QString& collection, const Timestamp& before);

} // namespace morvik
