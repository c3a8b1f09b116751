#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString feeStructures = QStringLiteral("fee_structures");
inline const QString feeLedgers = QStringLiteral("fee_ledgers");
inline const QString feePayments = QStringLiteral("fee_payments");
inline const QString feeReceipts = QStringLiteral("fee_receipts");
// Each school's receipt count of a day, under "<school id>_<yyyyMMdd>".
inline const QString feeReceiptSequences = QStringLiteral("fee_receipt_sequences");
inline const QString feeConcessions = QStringLiteral("fee_concessions");
// One marker per ledger and due date that has been charged its late fee.
inline const QString feeLateFees = QStringLiteral("fee_late_fees");
} // namespace collections

// The fee structures, ledgers, payments, receipts and their counters, concessions and late-fee markers.
// The desks keep the structures, ledgers and payments: the newest ledger wins a conflict, the cloud's
// structures and payments win theirs. A queued payment goes up in one transaction that writes it and
// applies it to its stored ledger, once (an item of a payment already stored changes nothing); a queued
// ledger writes its other fields over the stored one, keeping its `paidAmount` and deriving pending and
// status from it.
CollectionSpecs feeCollections();

} // namespace morvik
