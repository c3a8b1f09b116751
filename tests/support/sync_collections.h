#pragma once

#include "app/core/offline/sync/sync_collection_table.h"
#include "app/shell/collection_specs.h"

#include <initializer_list>

namespace morvik::testing {

// The synchroniser's tables as the program's collection specs give them: what it uploads as documents
// and downloads.
inline SyncCollectionTable programSyncCollections() {
    return SyncCollectionTable(collectionSpecs());
}

// The features' conflict rows of the program's collection specs.
inline ConflictStrategyTable programConflictStrategies() {
    return conflictStrategiesOf(collectionSpecs());
}

// The uploads the program's collection specs give in their own forms for the entity types named.
inline SyncEntityUploads programSyncUploads(std::initializer_list<const char*> entityTypes) {
    const SyncEntityUploads all = syncEntityUploadsOf(collectionSpecs());
    SyncEntityUploads chosen;
    for (const char* type : entityTypes)
        if (const auto found = all.find(QString::fromLatin1(type)); found != all.end()) chosen.insert(*found);
    return chosen;
}

// The chat's uploads (a room, a message under its room), which every desk's synchroniser needs.
inline SyncEntityUploads chatSyncUploads() {
    return programSyncUploads({"chat_message", "chat_room"});
}

} // namespace morvik::testing
