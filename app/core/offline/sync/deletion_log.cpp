/*
 * Writes, reads and prunes the cloud's log of deleted records. One process-wide set of collection
 * names decides what is logged; it starts empty, so it has to be filled before the first deletion.
 * Deletes and their entries share the caller's batch, and nothing reaches the cloud until the
 * caller commits it.
 */
#include "app/core/offline/sync/deletion_log.h"

#include "app/core/offline/sync/sync_collection_table.h"

#include "app/core/session/core_collections.h"

#include <QtCore/QSet>

namespace morvik {

namespace {

QSet<QString>& deletionLoggedCollections() {
    static QSet<QString> collections;
    return collections;
}

} // namespace

QString deletedElsewhereMessage() {
    return QStringLiteral("The record was deleted on another desk");
}

bool logsDeletionsOf(const QString& collection) {
    return deletionLoggedCollections().contains(collection);
}

void logDeletionsOfDownloadedCollections(const CollectionSpecs& specs) {
    QSet<QString> downloaded;
    for (const CollectionSpec& declared : specs)
        if (downloadTargetOf(declared)) downloaded.insert(declared.name);
    // The new set is built completely and then replaces the old one, so collections missing from
    // the specs stop being logged.
    deletionLoggedCollections() = std::move(downloaded);
}

DocumentReference deletionLogEntry(const DocumentDatabase& cloud, const QString& schoolId, const QString& collection,
                                   const QString& documentId) {
    const QString separator = QStringLiteral("__");
    // The id is derived from the record alone: school "s1", collection "students" and document
    // "42" give "s1__students__42". Deleting the same record again therefore lands on the same
    // entry.
    return cloud.collection(collections::deletionLog).doc(schoolId + separator + collection + separator + documentId);
}

void removeWithLogEntry(WriteBatch& batch, const DocumentDatabase& cloud, const QString& schoolId,
                        const QString& collection, const QString& documentId) {
    batch.remove(cloud.collection(collection).doc(documentId));
    // The delete is already in the batch, so an unlogged collection or an empty school id skips
    // only the log entry.
    if (!logsDeletionsOf(collection) || schoolId.isEmpty()) return;
    namespace field = deletionLogFields;
    batch.set(deletionLogEntry(cloud, schoolId, collection, documentId),
              {{field::collection, collection},
               {field::documentId, documentId},
               {field::schoolId, schoolId},
               {field::deletedAt, FieldValue::serverTimestamp()},
               {field::deletedBy, cloud.caller().uid}});
}

PlatformResult<bool> isLoggedDeleted(const DocumentDatabase& cloud, const QString& schoolId, const QString& collection,
                                     const QString& documentId) {
    if (schoolId.isEmpty() || !logsDeletionsOf(collection)) return false;
    auto entry = deletionLogEntry(cloud, schoolId, collection, documentId).get();
    // A failed read is passed on as an error rather than taken to mean that the record was not
    // deleted.
    if (!entry) return entry.error();
    // An entry stored under the id by another school says nothing about this one's record.
    return entry->exists() && entry->get(deletionLogFields::schoolId) == DocumentValue(schoolId) &&
           entry->get(deletionLogFields::collection) == DocumentValue(collection);
}

Query deletionsSince(const DocumentDatabase& cloud, const QString& schoolId, const QString& collection,
                     const Timestamp& since) {
    namespace field = deletionLogFields;
    // The bound is inclusive, so entries stamped exactly at the given time are returned again; the
    // document id gives entries with equal times a fixed order.
    return cloud.collection(collections::deletionLog)
        .whereEqualTo(field::schoolId, schoolId)
        .whereEqualTo(field::collection, collection)
        .whereGreaterThanOrEqualTo(field::deletedAt, since)
        .orderBy(field::deletedAt)
        .orderByDocumentId();
}

PlatformResult<qint64> removeDeletionsBefore(const DocumentDatabase& cloud, const QString& schoolId,
                                             const QString& collection, const Timestamp& before) {
    namespace field = deletionLogFields;
    // The limit keeps each page small enough for its removals to fit in one commit.
    const Query old = cloud.collection(collections::deletionLog)
                          .whereEqualTo(field::schoolId, schoolId)
                          .whereEqualTo(field::collection, collection)
                          .whereLessThan(field::deletedAt, before)
                          .limit(maxWritesPerCommit);
    qint64 removed = 0;
    for (;;) {
        // The same query is run again each round without a cursor, because the entries just
        // removed no longer match it.
        auto entries = old.get();
        if (!entries) return entries.error();
        if (entries->isEmpty()) return removed;
        WriteBatch batch = cloud.batch();
        for (const auto& entry : *entries)
            batch.remove(entry.reference());
        // Earlier rounds stay committed when a later one fails; the error replaces the count, and
        // a new call goes on with what is left.
        if (auto committed = batch.commit(); !committed) return committed.error();
        removed += entries->size();
        // A short page means nothing older is left. With a limit of N, N + 3 entries take two
        // rounds.
        if (entries->size() < maxWritesPerCommit) return removed;
    }
}

} // namespace morvik
