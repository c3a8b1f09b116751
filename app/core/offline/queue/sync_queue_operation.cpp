/*
 * Holds the table of operation texts that queue rows store and turns a stored text back into an
 * operation, accepting the older marker spellings and falling back to an upsert instead of
 * failing.
 */
#include "app/core/offline/queue/sync_queue_operation.h"

namespace morvik {

const EnumNames<SyncQueueOperation> syncQueueOperationNames{
    {SyncQueueOperation::insert, "INSERT"},      {SyncQueueOperation::update, "UPDATE"},
    {SyncQueueOperation::remove, "DELETE"},      {SyncQueueOperation::upsert, "UPSERT"},
    {SyncQueueOperation::localMarker, "MARKER"},
};

SyncQueueOperation syncQueueOperationFromStored(QStringView text) {
    if (const auto named = syncQueueOperationNames.find(text)) return *named;
    if (text == u"create" || text == u"update") return SyncQueueOperation::localMarker;
    return SyncQueueOperation::upsert;
}

} // namespace morvik
