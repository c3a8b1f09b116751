#include "app/core/offline/queue/sync_queue_operation.h"

namespace morvik {

const EnumNames<SyncQueueOperation> syncQueueOperationNames{
    {SyncQueueOperation::insert, "INSERT"},
    {SyncQueueOperation::update, "UPDATE"},
    {SyncQueueOperation::remove, "DELETE"},
    {SyncQueueOperation::upsert, "UPSERT"},
};

} // namespace morvik
