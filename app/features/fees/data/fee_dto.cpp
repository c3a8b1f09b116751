/*
 * Converts fee structures, ledgers and payments between their typed form and plain JSON, cloud
 * documents and rows of the local fee table. JSON is the middle form: documents and rows are first
 * brought to record JSON and then read by the same FromJson functions, and both are written from
 * the ToJson output. A new field therefore has to be added to both functions of that pair, under
 * the same key. Reading gives either a whole record or the failure of one wrong field. A payment's
 * date needs extra care, being a timestamp in a document and ISO text in JSON.
 */
#include "app/features/fees/data/fee_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Used by both the document reader and the document writer; it must stay equal to the
// "paymentDate" key in the JSON functions, or the timestamp would land beside the text instead of
// replacing it.
const QString paymentDateField = QStringLiteral("paymentDate");

// Reads the required amounts of a record: any JSON number of rupees, to the nearest paisa (a figure
// stored off by a rounding error reads as the exact amount). The first amount that is missing, null
// or no number is kept as the record's fault.
class Amounts {
public:
    // Keeps references only, so the JSON and the reader must outlive this object, and the reader
    // must be one over the same JSON.
    Amounts(const Json& json, JsonFieldReader& reader) : json_(json), reader_(reader) {}

    // Checks the value itself before asking the reader. A wrong amount reads as zero so that the
    // remaining fields can still be read; that zero does not reach a caller, because result() then
    // returns the failure.
    Money operator()(const char* key) {
        const auto found = json_.find(key);
        if (found == json_.end() || found->is_null() || !found->is_number()) {
            // Later faults are ignored: with `tuitionFee` missing and `libraryFee` a string,
            // `tuitionFee` is the one reported.
            if (!wrong_) {
                const QString type = found == json_.end() ? QStringLiteral("missing") : JsonFields::typeName(*found);
                wrong_ = WrongField{QString::fromUtf8(key), FieldKind::number, type};
            }
            return Money();
        }
        // Rounding happens here, once: a stored 29499.9999999 becomes exactly 29,500.00.
        return Money::fromRupees(reader_.number(key));
    }

    // The record, or the failure of the first wrong field (the reader's first, then an amount).
    template <class Record> FailureOr<Record> result(Record record) const {
        // The reader's fault comes first whatever the reading order was. A payment whose `amount`
        // and `notes` are both wrong reports `notes`, though the amount was read earlier. Call
        // this only after the last field has been read.
        if (reader_.wrongField()) return serverWrongFieldFailure(*reader_.wrongField());
        if (wrong_) return serverWrongFieldFailure(*wrong_);
        return record;
    }

private:
    const Json& json_;
    JsonFieldReader& reader_;
    std::optional<WrongField> wrong_;
};

// A record's JSON with `id` set to the row's or document's record id.
Json withId(Json json, const QString& id) {
    // Works on its own copy, and replaces an `id` that is already there.
    json["id"] = toStd(id);
    return json;
}

// Wraps a record's JSON in the envelope of a table row. The bare record id is kept in `entityId`
// and in the payload, so it can be recovered without taking the row id apart.
Json rowOf(const QString& kind, const QString& recordId, const QString& schoolId, Json payload, bool dirty,
           const QDateTime& now) {
    Json row = Json::object();
    row["id"] = toStd(feeRowId(kind, recordId));
    row["schoolId"] = toStd(schoolId);
    row["kind"] = toStd(kind);
    row["entityId"] = toStd(recordId);
    row["name"] = toStd(recordId);
    row["dirty"] = dirty;
    // Derived from the same flag as `dirty`, so the two cannot disagree within a row.
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = withId(std::move(payload), recordId);
    row["updatedAt"] = toStd(isoDateTimeText(PreciseDateTime(now)));
    return row;
}

// The record form of a row: its payload (cloud timestamps as ISO text) with the record id, which a
// row of table `fee` keeps as `entityId` (its own id carries the kind).
Json recordOfRow(const Json& row) {
    // For a row with id "ledger_L7" and `entityId` "L7", the record gets "L7". Without a text
    // `entityId`, the id that domainMap gave is left as it is.
    Json record = EntityJsonCodec::domainMap(row);
    const auto entityId = row.find("entityId");
    if (entityId != row.end() && entityId->is_string()) record["id"] = *entityId;
    return record;
}

} // namespace

// Reads each field even after a fault and decides once, at the end, between record and failure.
FailureOr<FeeStructure> feeStructureFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Amounts amount(json, r);
    FeeStructure s;
    s.id = r.requiredText("id");
    s.schoolId = r.requiredText("schoolId");
    s.academicYear = r.requiredText("academicYear");
    s.classId = r.requiredText("classId");
    s.admissionFee = amount("admissionFee");
    s.tuitionFee = amount("tuitionFee");
    s.examinationFee = amount("examinationFee");
    s.transportFee = amount("transportFee");
    s.libraryFee = amount("libraryFee");
    s.computerFee = amount("computerFee");
    s.annualCharges = amount("annualCharges");
    s.otherCharges = amount("otherCharges");
    // The faults collected on the way surface only here; returning `s` directly would hand out
    // zeros for wrong amounts.
    return amount.result(std::move(s));
}

// Takes `pendingAmount` and `status` as stored and does not recompute them from the total and the
// paid amount.
FailureOr<FeeLedger> feeLedgerFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Amounts amount(json, r);
    FeeLedger l;
    l.id = r.requiredText("id");
    l.schoolId = r.requiredText("schoolId");
    l.studentId = r.requiredText("studentId");
    l.academicYear = r.requiredText("academicYear");
    l.feeStructureId = r.requiredText("feeStructureId");
    l.totalAmount = amount("totalAmount");
    l.paidAmount = amount("paidAmount");
    l.pendingAmount = amount("pendingAmount");
    l.discountApplied = amount("discountApplied");
    l.fineApplied = amount("fineApplied");
    l.status = r.requiredText("status");
    return amount.result(std::move(l));
}

FailureOr<FeePayment> feePaymentFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Amounts amount(json, r);
    FeePayment p;
    p.id = r.requiredText("id");
    p.schoolId = r.requiredText("schoolId");
    p.ledgerId = r.requiredText("ledgerId");
    p.studentId = r.requiredText("studentId");
    p.amount = amount("amount");
    p.paymentMode = r.requiredText("paymentMode");
    // QDateTime stops at milliseconds, so the precise form carries the remaining microseconds
    // beside it.
    p.paymentDate = r.requiredPreciseTime("paymentDate");
    p.receiptNumber = r.requiredText("receiptNumber");
    p.notes = r.requiredText("notes");
    return amount.result(std::move(p));
}

Json feeStructureToJson(const FeeStructure& s) {
    return Json{{"id", toStd(s.id)},
                {"schoolId", toStd(s.schoolId)},
                {"academicYear", toStd(s.academicYear)},
                {"classId", toStd(s.classId)},
                {"admissionFee", s.admissionFee.rupees()},
                {"tuitionFee", s.tuitionFee.rupees()},
                {"examinationFee", s.examinationFee.rupees()},
                {"transportFee", s.transportFee.rupees()},
                {"libraryFee", s.libraryFee.rupees()},
                {"computerFee", s.computerFee.rupees()},
                {"annualCharges", s.annualCharges.rupees()},
                {"otherCharges", s.otherCharges.rupees()}};
}

Json feeLedgerToJson(const FeeLedger& l) {
    return Json{{"id", toStd(l.id)},
                {"schoolId", toStd(l.schoolId)},
                {"studentId", toStd(l.studentId)},
                {"academicYear", toStd(l.academicYear)},
                {"feeStructureId", toStd(l.feeStructureId)},
                {"totalAmount", l.totalAmount.rupees()},
                {"paidAmount", l.paidAmount.rupees()},
                {"pendingAmount", l.pendingAmount.rupees()},
                {"discountApplied", l.discountApplied.rupees()},
                {"fineApplied", l.fineApplied.rupees()},
                {"status", toStd(l.status)}};
}

// The date is written as ISO text, which suits JSON and table rows; feePaymentToDocument swaps it
// for a timestamp.
Json feePaymentToJson(const FeePayment& p) {
    return Json{{"id", toStd(p.id)},
                {"schoolId", toStd(p.schoolId)},
                {"ledgerId", toStd(p.ledgerId)},
                {"studentId", toStd(p.studentId)},
                {"amount", p.amount.rupees()},
                {"paymentMode", toStd(p.paymentMode)},
                {"paymentDate", toStd(isoDateTimeText(p.paymentDate))},
                {"receiptNumber", toStd(p.receiptNumber)},
                {"notes", toStd(p.notes)}};
}

// The last argument names the time fields to convert; a structure has none.
FailureOr<FeeStructure> feeStructureFromDocument(const DocumentSnapshot& document) {
    return feeStructureFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), {}));
}

// Takes the id and the data apart, for callers that hold no snapshot; the id is not looked for
// among the typed fields.
FailureOr<FeeLedger> feeLedgerFromDocument(const QString& id, const DocumentMap& data) {
    return feeLedgerFromJson(EntityJsonCodec::recordForm(id, data, {}));
}

FailureOr<FeeLedger> feeLedgerFromDocument(const DocumentSnapshot& document) {
    return feeLedgerFromDocument(document.id(), document.data());
}

FailureOr<FeePayment> feePaymentFromDocument(const QString& id, const DocumentMap& data) {
    const DocumentValue* date = data.find(paymentDateField);
    // Has to run before the record form is built, where a timestamp turns into ISO text and could
    // no longer be told from a date stored as text. A date stored as text is therefore refused
    // even if it is well formed. A missing or null date passes this point and is left to the
    // required field of the JSON reader.
    if (date && !date->isNull() && !date->isTimestamp())
        return serverWrongFieldFailure(
            WrongField{paymentDateField, FieldKind::time, DocumentValue::typeName(date->type())});
    return feePaymentFromJson(EntityJsonCodec::recordForm(id, data, {paymentDateField}));
}

FailureOr<FeePayment> feePaymentFromDocument(const DocumentSnapshot& document) {
    return feePaymentFromDocument(document.id(), document.data());
}

DocumentMap feeStructureToDocument(const FeeStructure& structure) {
    return documentMapFromJson(feeStructureToJson(structure));
}

DocumentMap feeLedgerToDocument(const FeeLedger& ledger) {
    return documentMapFromJson(feeLedgerToJson(ledger));
}

// The JSON conversion puts the date in as text first, and the `set` after it overwrites that text.
// With 456 extra microseconds, a time ending in .123 is stored as .123456.
DocumentMap feePaymentToDocument(const FeePayment& payment) {
    DocumentMap data = documentMapFromJson(feePaymentToJson(payment));
    data.set(paymentDateField,
             Timestamp::fromDateTime(payment.paymentDate.dateTime, payment.paymentDate.extraMicroseconds));
    return data;
}

// The kind in front keeps records of different kinds apart in the one table: a ledger "7" and a
// payment "7" get different row ids.
QString feeRowId(const QString& kind, const QString& recordId) {
    return kind + u'_' + recordId;
}

// The row's `schoolId` comes from the argument, while the payload keeps the structure's own.
Json feeStructureRow(const FeeStructure& structure, const QString& schoolId, bool dirty, const QDateTime& now) {
    return rowOf(feeStructureKind, structure.id, schoolId, feeStructureToJson(structure), dirty, now);
}

// The student and the academic year are repeated at the top level of the row, beside the copies in
// the payload, so the row can be matched without opening its payload.
Json feeLedgerRow(const FeeLedger& ledger, const QString& schoolId, bool dirty, const QDateTime& now) {
    Json row = rowOf(feeLedgerKind, ledger.id, schoolId, feeLedgerToJson(ledger), dirty, now);
    row["studentId"] = toStd(ledger.studentId);
    row["academicYear"] = toStd(ledger.academicYear);
    return row;
}

// Lifts the student and the ledger out of the payload; the payment's date stays inside it as ISO
// text.
Json feePaymentRow(const FeePayment& payment, const QString& schoolId, bool dirty, const QDateTime& now) {
    Json row = rowOf(feePaymentKind, payment.id, schoolId, feePaymentToJson(payment), dirty, now);
    row["studentId"] = toStd(payment.studentId);
    row["ledgerId"] = toStd(payment.ledgerId);
    return row;
}

FailureOr<FeeStructure> feeStructureFromRow(const Json& row) {
    return feeStructureFromJson(recordOfRow(row));
}

FailureOr<FeeLedger> feeLedgerFromRow(const Json& row) {
    return feeLedgerFromJson(recordOfRow(row));
}

// Needs no date check like that of the document reader, because recordOfRow already gives times as
// ISO text.
FailureOr<FeePayment> feePaymentFromRow(const Json& row) {
    return feePaymentFromJson(recordOfRow(row));
}

} // namespace morvik
