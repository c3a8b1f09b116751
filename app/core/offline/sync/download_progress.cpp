/*
 * Looks up a collection's progress by exact name; the returned pointer refers into the vector and
 * is invalid once that is reallocated.
 */
#include "app/core/offline/sync/download_progress.h"

#include <algorithm>

namespace morvik {

const CollectionDownloadProgress* SyncDownloadProgress::find(const QString& collection) const {
    const auto found =
        std::find_if(collections.begin(), collections.end(),
                     [&](const CollectionDownloadProgress& entry) { return entry.collection == collection; });
    return found == collections.end() ? nullptr : &*found;
}

} // namespace morvik
