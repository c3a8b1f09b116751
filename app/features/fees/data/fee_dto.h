#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/fees/domain/fee_records.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms of the fee records: every field under its own name. Reading is strict: a missing key
// or a value of another type fails the whole record with a ServerFailure naming the field; amounts are
// any JSON number of rupees, read to the nearest paisa. A payment's date is local ISO-8601 text to the microsecond.
FailureOr<FeeStructure> feeStructureFromJson(const Json& json);
FailureOr<FeeLedger> feeLedgerFromJson(const Json& json);
FailureOr<FeePayment> feePaymentFromJson(const Json& json);
Json feeStructureToJson(const FeeStructure& structure);
Json feeLedgerToJson(const FeeLedger& ledger);
Json feePaymentToJson(const FeePayment& payment);

// The documents of `fee_structures`, `fee_ledgers` and `fee_payments`: the document id is the record id
// whatever the document holds under "id", and fields that are not the record's are ignored. A payment
// document holds its date as a timestamp to the microsecond.
FailureOr<FeeStructure> feeStructureFromDocument(const DocumentSnapshot& document);
FailureOr<FeeLedger> feeLedgerFromDocument(const DocumentSnapshot& document);
FailureOr<FeePayment> feePaymentFromDocument(const DocumentSnapshot& document);
FailureOr<FeeLedger> feeLedgerFromDocument(const QString& id, const DocumentMap& data);
FailureOr<FeePayment> feePaymentFromDocument(const QString& id, const DocumentMap& data);
// The whole record, "id" included.
DocumentMap feeStructureToDocument(const FeeStructure& structure);
DocumentMap feeLedgerToDocument(const FeeLedger& ledger);
DocumentMap feePaymentToDocument(const FeePayment& payment);

// The kinds of the rows of the local table `fee`.
inline const QString feeStructureKind = QStringLiteral("structure");
inline const QString feeLedgerKind = QStringLiteral("ledger");
inline const QString feePaymentKind = QStringLiteral("payment");

// The id of a row of the local table `fee`: "<kind>_<record id>".
QString feeRowId(const QString& kind, const QString& recordId);

// The local rows of the records: the row fields, the record's JSON as payload, the filter copies
// (a ledger's student and year, a payment's student and ledger) and the time of the write.
Json feeStructureRow(const FeeStructure& structure, const QString& schoolId, bool dirty, const QDateTime& now);
Json feeLedgerRow(const FeeLedger& ledger, const QString& schoolId, bool dirty, const QDateTime& now);
Json feePaymentRow(const FeePayment& payment, const QString& schoolId, bool dirty, const QDateTime& now);

// A record read back from a row of table `fee` (its payload with the row's record id).
FailureOr<FeeStructure> feeStructureFromRow(const Json& row);
FailureOr<FeeLedger> feeLedgerFromRow(const Json& row);
FailureOr<FeePayment> feePaymentFromRow(const Json& row);

} // namespace morvik
