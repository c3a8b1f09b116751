/*
 * Turns the three gate records into JSON or stored documents and back. One read template per
 * record serves both the JSON and the document field reader, so the two sources share one set of
 * field rules and differ in where the id comes from. Writing has a single path as well: the
 * document form is made from the JSON form. A field added to a record therefore has to go into its
 * read template and its ToJson function, and both forms then carry it.
 */
#include "app/features/visitors/data/visitor_record_json.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// The single reads are not checked one by one. The reader is asked for its verdict in result(),
// which yields the entry or a failure made with serverWrongFieldFailure, so a new field has to be
// read before that call.
template <class Reader> FailureOr<VisitorEntry> readVisitorEntry(Reader& fields, QString id) {
    VisitorEntry entry;
    entry.id = std::move(id);
    entry.name = fields.requiredText("name");
    entry.mobile = fields.requiredText("mobile");
    entry.address = fields.optionalText("address");
    entry.purpose = fields.requiredText("purpose");
    entry.personToMeet = fields.requiredText("personToMeet");
    entry.relation = fields.optionalText("relation");
    entry.idProofType = fields.optionalText("idProofType");
    entry.idProofNumber = fields.optionalText("idProofNumber");
    entry.entryTime = fields.requiredText("entryTime");
    entry.exitTime = fields.optionalText("exitTime");
    entry.remarks = fields.optionalText("remarks");
    // The fallback is the value the struct starts with, "In Campus" here, so the default is kept
    // in visitor_records.h alone.
    entry.status = fields.text("status", entry.status);
    return fields.result(std::move(entry), serverWrongFieldFailure);
}

// Everything but returnTime and status is required: a pass for a student who is still out has no
// return time yet.
template <class Reader> FailureOr<GatePass> readGatePass(Reader& fields, QString id) {
    GatePass pass;
    pass.id = std::move(id);
    pass.studentName = fields.requiredText("studentName");
    pass.className = fields.requiredText("className");
    pass.section = fields.requiredText("section");
    pass.reason = fields.requiredText("reason");
    pass.approvedBy = fields.requiredText("approvedBy");
    pass.exitTime = fields.requiredText("exitTime");
    pass.returnTime = fields.optionalText("returnTime");
    pass.guardianName = fields.requiredText("guardianName");
    pass.guardianMobile = fields.requiredText("guardianMobile");
    // Falls back to the struct's own "Active".
    pass.status = fields.text("status", pass.status);
    return fields.result(std::move(pass), serverWrongFieldFailure);
}

// Follows the same pattern as the gate pass, with returnTime as the one optional text and "Active"
// as the fallback status.
template <class Reader> FailureOr<StaffExit> readStaffExit(Reader& fields, QString id) {
    StaffExit exit;
    exit.id = std::move(id);
    exit.staffName = fields.requiredText("staffName");
    exit.department = fields.requiredText("department");
    exit.purpose = fields.requiredText("purpose");
    exit.exitTime = fields.requiredText("exitTime");
    exit.returnTime = fields.optionalText("returnTime");
    exit.approvedBy = fields.requiredText("approvedBy");
    exit.status = fields.text("status", exit.status);
    return fields.result(std::move(exit), serverWrongFieldFailure);
}

// Opens the JSON for one of the read templates. Record is named by the caller because it appears
// only in the return type and cannot be deduced, while Read is deduced from the function passed
// in.
template <class Record, class Read> FailureOr<Record> visitorRecordFromJson(const Json& json, Read read) {
    // Checked before the reader is built, so an array, a text or null ends here with its own
    // message.
    if (!json.is_object()) return ServerFailure(QStringLiteral("The record is not an object"));
    JsonFieldReader fields(json, FieldReadMode::strict);
    // The id is read with the same reader that is then handed on, so a missing id is judged by the
    // result() call at the end of the read template, together with the other fields.
    QString id = fields.requiredText("id");
    return read(fields, std::move(id));
}

// The document's twin of visitorRecordFromJson. The id is taken from the snapshot, and a stored
// "id" field is not looked at.
template <class Record, class Read>
FailureOr<Record> visitorRecordFromDocument(const DocumentSnapshot& document, Read read) {
    DocumentFieldReader fields(document.data(), FieldReadMode::strict);
    return read(fields, document.id());
}

} // namespace

FailureOr<VisitorEntry> visitorEntryFromJson(const Json& json) {
    return visitorRecordFromJson<VisitorEntry>(json, readVisitorEntry<JsonFieldReader>);
}

// A visitor who is still inside is written with "exitTime" as null, not with the key left out. The
// keys must match those in readVisitorEntry letter for letter, or a saved entry would not read
// back.
Json visitorEntryToJson(const VisitorEntry& entry) {
    return Json{{"id", toStd(entry.id)},
                {"name", toStd(entry.name)},
                {"mobile", toStd(entry.mobile)},
                {"address", textOrNull(entry.address)},
                {"purpose", toStd(entry.purpose)},
                {"personToMeet", toStd(entry.personToMeet)},
                {"relation", textOrNull(entry.relation)},
                {"idProofType", textOrNull(entry.idProofType)},
                {"idProofNumber", textOrNull(entry.idProofNumber)},
                {"entryTime", toStd(entry.entryTime)},
                {"exitTime", textOrNull(entry.exitTime)},
                {"remarks", textOrNull(entry.remarks)},
                {"status", toStd(entry.status)}};
}

FailureOr<GatePass> gatePassFromJson(const Json& json) {
    return visitorRecordFromJson<GatePass>(json, readGatePass<JsonFieldReader>);
}

Json gatePassToJson(const GatePass& pass) {
    return Json{{"id", toStd(pass.id)},
                {"studentName", toStd(pass.studentName)},
                {"className", toStd(pass.className)},
                {"section", toStd(pass.section)},
                {"reason", toStd(pass.reason)},
                {"approvedBy", toStd(pass.approvedBy)},
                {"exitTime", toStd(pass.exitTime)},
                {"returnTime", textOrNull(pass.returnTime)},
                {"guardianName", toStd(pass.guardianName)},
                {"guardianMobile", toStd(pass.guardianMobile)},
                {"status", toStd(pass.status)}};
}

FailureOr<StaffExit> staffExitFromJson(const Json& json) {
    return visitorRecordFromJson<StaffExit>(json, readStaffExit<JsonFieldReader>);
}

Json staffExitToJson(const StaffExit& exit) {
    return Json{{"id", toStd(exit.id)},
                {"staffName", toStd(exit.staffName)},
                {"department", toStd(exit.department)},
                {"purpose", toStd(exit.purpose)},
                {"exitTime", toStd(exit.exitTime)},
                {"returnTime", textOrNull(exit.returnTime)},
                {"approvedBy", toStd(exit.approvedBy)},
                {"status", toStd(exit.status)}};
}

FailureOr<VisitorEntry> visitorEntryFromDocument(const DocumentSnapshot& document) {
    return visitorRecordFromDocument<VisitorEntry>(document, readVisitorEntry<DocumentFieldReader>);
}

FailureOr<GatePass> gatePassFromDocument(const DocumentSnapshot& document) {
    return visitorRecordFromDocument<GatePass>(document, readGatePass<DocumentFieldReader>);
}

FailureOr<StaffExit> staffExitFromDocument(const DocumentSnapshot& document) {
    return visitorRecordFromDocument<StaffExit>(document, readStaffExit<DocumentFieldReader>);
}

// Since the map is built from the JSON form, the stored fields include "id" as well, although
// visitorEntryFromDocument takes the id from the document itself.
DocumentMap visitorEntryToDocument(const VisitorEntry& entry) {
    return documentMapFromJson(visitorEntryToJson(entry));
}

DocumentMap gatePassToDocument(const GatePass& pass) {
    return documentMapFromJson(gatePassToJson(pass));
}

DocumentMap staffExitToDocument(const StaffExit& exit) {
    return documentMapFromJson(staffExitToJson(exit));
}

} // namespace morvik
