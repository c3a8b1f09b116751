#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <functional>
#include <map>

namespace morvik {

class DocumentDatabase;
struct SyncQueueItemModel;

// Brings one queued item of its entity type to the cloud in place of the synchroniser's own document
// write, in whatever form its feature needs (a transaction, say); a failure leaves the item queued.
// Once it succeeds, the synchroniser marks the item's local row clean.
using SyncEntityUpload = std::function<FailureOr<void>(const DocumentDatabase& cloud, const SyncQueueItemModel& item)>;

// The uploads given from outside, by entity type ("fee_payment").
using SyncEntityUploads = std::map<QString, SyncEntityUpload>;

} // namespace morvik
