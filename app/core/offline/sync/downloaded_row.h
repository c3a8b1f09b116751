#pragma once

#include "app/core/offline/sync/sync_download_targets.h"

#include "morvik/platform/document_value.h"

namespace morvik {

// The local row of a downloaded document, still holding cloud values (normalise it before storing):
// every field of the document; `id` the local id, `schoolId` the document's own or else `schoolId`,
// clean and "synced", with the target's kind also `kind` and `entityId`; `payload` the document with
// the same additions and its own id; `name` from "name", "title", "firstName" or "subject", else the
// document id; and the fields the local store indexes under their local names. An attendance row also
// carries `dateKey` (the calendar day of "date") and `studentId` (the "targetId"), as the rows of a
// save on this device do.
DocumentMap downloadedRow(const SyncDownloadTarget& target, const QString& documentId, const DocumentMap& document,
                          const QString& schoolId);

// The `schoolProfile` row of a school's profile document: `id` and `schoolId` the document id, clean,
// `payload` the document with those fields and `name` its "name" or else the document id.
DocumentMap schoolProfileRow(const QString& documentId, const DocumentMap& document);

} // namespace morvik
