#pragma once

#include "app/core/offline/sync/sync_entity_uploads.h"

namespace morvik {

// The synchroniser's uploads of the fee queue items, each in one transaction: a "fee_payment" item
// writes the payment and applies it to its stored ledger, once (an item of a payment already stored
// changes nothing); a "fee_ledger" item writes the ledger's other fields over the stored one, keeping
// its `paidAmount` and deriving pending and status from it.
SyncEntityUploads feeSyncUploads();

} // namespace morvik
