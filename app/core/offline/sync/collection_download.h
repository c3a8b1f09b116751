#pragma once

#include "app/core/offline/sync/sync_download_targets.h"

#include <QtCore/QFuture>

#include <functional>

class QObject;

namespace morvik {

struct CollectionDownloadProgress;
struct SyncDownloadContext;

// Downloads one collection for one school: its pages one after another, each in its own turn of the
// event loop (the first one too), and only while `steps` lives. The future finishes when the
// collection is done; a failure is recorded (counter, checkpoint, console, sync log), never raised.
// `progress` (which must outlive `steps`) follows the download; `progressChanged` is called after each
// change of it.
QFuture<void> downloadCollection(SyncDownloadContext& context, const SyncDownloadTarget& target,
                                 const QString& schoolId, bool incremental, QObject* steps,
                                 CollectionDownloadProgress& progress, std::function<void()> progressChanged);

// The error every step reports while the cloud is not available.
QString cloudUnavailableError();

} // namespace morvik
