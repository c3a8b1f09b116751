/*
 * Sorts the collection specs once, at construction, into lookups for uploads, local ids and
 * downloads, which the methods afterwards only read. The free functions draw further tables from
 * the same specs, and `downloadTargetOf` also decides for the constructor what is downloaded.
 */
#include "app/core/offline/sync/sync_collection_table.h"

namespace morvik {

SyncCollectionTable::SyncCollectionTable(const CollectionSpecs& specs) {
    // Held back until the loop ends, so that these follow the records even when their spec comes
    // earlier.
    std::vector<SyncDownloadTarget> afterRecords;
    for (const CollectionSpec& declared : specs) {
        if (!declared.sync) continue;
        const CollectionSyncSpec& sync = *declared.sync;
        if (sync.localKind) {
            // Inserting replaces, so of two specs with one entity type the later sets the kind.
            // `kinds_` holds a kind once, in order of first appearance.
            kindOfEntity_.insert(sync.entityType, *sync.localKind);
            if (!kinds_.contains(*sync.localKind)) kinds_ << *sync.localKind;
        }
        if (sync.localTable && (sync.plainUpload || sync.upload))
            uploads_.insert(sync.entityType, SyncUploadTarget{declared.name, *sync.localTable});
        const auto target = downloadTargetOf(declared);
        if (!target) continue;
        (sync.download == SyncDownloadStage::records ? downloads_ : afterRecords).push_back(*target);
        // The first rule naming this very collection is taken; when none does, the collection gets
        // no entry.
        for (const TenantAccessRule& rule : declared.accessRules)
            if (rule.collection == declared.name) {
                downloadRules_.insert(declared.name, rule);
                break;
            }
    }
    downloads_.insert(downloads_.end(), afterRecords.begin(), afterRecords.end());
}

std::optional<SyncUploadTarget> SyncCollectionTable::uploadTargetOf(const QString& entityType) const {
    const auto found = uploads_.constFind(entityType);
    if (found == uploads_.constEnd()) return std::nullopt;
    return *found;
}

QStringList SyncCollectionTable::localIdCandidates(const QString& entityType, const QString& entityId) const {
    // For type "t" of kind "b", id "7" and known kinds "a" and "b", the result is "7", "t_7",
    // "b_7", "a_7".
    QStringList candidates{entityId, entityType + u'_' + entityId};
    const QString ownKind = kindOfEntity_.value(entityType);
    if (!ownKind.isEmpty()) candidates << ownKind + u'_' + entityId;
    for (const QString& kind : kinds_)
        if (kind != ownKind) candidates << kind + u'_' + entityId;
    return candidates;
}

std::optional<SyncDownloadTarget> downloadTargetOf(const CollectionSpec& declared) {
    if (!declared.sync || declared.sync->download == SyncDownloadStage::none || !declared.sync->localTable)
        return std::nullopt;
    return SyncDownloadTarget{declared.name, *declared.sync->localTable, declared.sync->localKind};
}

SyncEntityUploads syncEntityUploadsOf(const CollectionSpecs& specs) {
    SyncEntityUploads uploads;
    for (const CollectionSpec& declared : specs)
        if (declared.sync && declared.sync->upload) uploads.emplace(declared.sync->entityType, declared.sync->upload);
    return uploads;
}

ConflictStrategyTable conflictStrategiesOf(const CollectionSpecs& specs) {
    ConflictStrategyTable table;
    for (const CollectionSpec& declared : specs) {
        if (!declared.sync || !declared.sync->conflictStrategy) continue;
        QStringList keys{declared.sync->entityType};
        // A name equal to the entity type is not listed twice.
        if (declared.name != declared.sync->entityType) keys << declared.name;
        table.push_back({keys, declared.sync->conflictStrategy});
    }
    return table;
}

} // namespace morvik
