/*
 * Maps each queued fee entity to the function that uploads it. The payload is rebuilt as a record,
 * parsed into its domain type and handed to a static writer of the cloud repository; a failure at
 * either step goes back to the caller.
 */
#include "app/features/fees/data/fee_sync_uploads.h"

#include "app/core/offline/queue/sync_queue_item_model.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"

namespace morvik {

namespace {

// The queued record: its payload with the item's entity id as the record id.
Json queuedRecord(const SyncQueueItemModel& item) {
    // A payload that is not an object counts as an empty one, leaving the parser to judge the
    // record.
    Json record = item.payload.is_object() ? item.payload : Json::object();
    // Overwrites an id in the payload: the item decides which record is written.
    record["id"] = toStd(item.entityId);
    return record;
}

} // namespace

SyncEntityUploads feeSyncUploads() {
    return {
        {QStringLiteral("fee_payment"),
         [](const DocumentDatabase& cloud, const SyncQueueItemModel& item) -> FailureOr<void> {
             auto payment = feePaymentFromJson(queuedRecord(item));
             if (!payment) return payment.failure();
             auto written =
                 FeeRepositoryImpl::writeAndApply(cloud, *payment, FeeRepositoryImpl::PendingCheck::applyAsRecorded);
             if (!written) return written.failure();
             return {};
         }},
        {QStringLiteral("fee_ledger"),
         [](const DocumentDatabase& cloud, const SyncQueueItemModel& item) -> FailureOr<void> {
             auto ledger = feeLedgerFromJson(queuedRecord(item));
             if (!ledger) return ledger.failure();
             return FeeRepositoryImpl::writeLedgerKeepingPaid(cloud, *ledger);
         }},
    };
}

} // namespace morvik
