#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The fee structures, ledgers, payments, receipts and their counters, concessions and late-fee markers.
// The desks keep the structures, ledgers and payments: the newest ledger wins a conflict, the cloud's
// structures and payments win theirs. A queued payment goes up in one transaction that writes it and
// applies it to its stored ledger, once (an item of a payment already stored changes nothing); a queued
// ledger writes its other fields over the stored one, keeping its `paidAmount` and deriving pending and
// status from it.
CollectionSpecs feeCollections();

} // namespace morvik
