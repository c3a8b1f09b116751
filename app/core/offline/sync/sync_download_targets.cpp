/*
 * Derives the id under which a downloaded document is stored locally.
 */
#include "app/core/offline/sync/sync_download_targets.h"

namespace morvik {

QString SyncDownloadTarget::localId(const QString& documentId) const {
    return kind ? *kind + u'_' + documentId : documentId;
}

} // namespace morvik
