#pragma once

#include "app/core/offline/sync/conflict_strategy_table.h"
#include "app/core/offline/sync/sync_download_targets.h"
#include "app/core/offline/sync/sync_entity_targets.h"
#include "app/core/offline/sync/sync_entity_uploads.h"
#include "app/core/registers/collection_spec.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// What the synchroniser moves, read from the collection specs: where each entity type's queued changes
// go, which collections it downloads in which order, and under which ids a local row mirrors a
// document. Empty: nothing is uploaded as a document and nothing is downloaded.
class SyncCollectionTable {
public:
    SyncCollectionTable() = default;
    explicit SyncCollectionTable(const CollectionSpecs& specs);

    // The collection and table of an entity type whose changes go up (as a plain document or in its
    // collection's own form) into a local table's collection; none for the types without a local table
    // of the synchroniser's (chat) and for types that are not uploaded at all (HR).
    std::optional<SyncUploadTarget> uploadTargetOf(const QString& entityType) const;

    // The ids under which a local row may mirror the document `entityId`, in the order they are tried:
    // the id itself, prefixed by the entity type, by its own kind, then by the other kinds.
    QStringList localIdCandidates(const QString& entityType, const QString& entityId) const;

    // The collections downloaded, in the order they are downloaded: the records in the specs' order,
    // then those downloaded after them.
    const std::vector<SyncDownloadTarget>& downloadTargets() const { return downloads_; }
    // The access rows of the downloaded collections, by collection: what a desk's caller may read of each.
    const QHash<QString, TenantAccessRule>& downloadAccessRules() const { return downloadRules_; }

private:
    QHash<QString, SyncUploadTarget> uploads_;
    QHash<QString, QString> kindOfEntity_;
    QStringList kinds_;
    std::vector<SyncDownloadTarget> downloads_;
    QHash<QString, TenantAccessRule> downloadRules_;
};

// The download target of a collection the synchroniser downloads; none otherwise.
std::optional<SyncDownloadTarget> downloadTargetOf(const CollectionSpec& declared);

// The uploads the specs give in their collections' own forms, by entity type.
SyncEntityUploads syncEntityUploadsOf(const CollectionSpecs& specs);

// A row per collection with a conflict strategy, keyed by its entity type and its name, in the specs'
// order.
ConflictStrategyTable conflictStrategiesOf(const CollectionSpecs& specs);

} // namespace morvik
