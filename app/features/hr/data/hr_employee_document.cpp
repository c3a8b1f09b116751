/*
 * Carries an employee record between its stored document and HrEmployee. Reading fills the
 * employee through one strict reader, whose result() at the end decides between the employee and a
 * failure. Writing builds a map for a merge: required fields, lists and checklists go in each
 * time, optional ones only when they hold a value. Some fields lean on each other, above all the
 * contract type, the employment type and the custom label, so a change to one side needs its match
 * on the other.
 */
#include "app/features/hr/data/hr_employee_document.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// An unset value adds no key at all, so a merge write leaves the stored field as it was instead of
// clearing it.
void setWhenPresent(DocumentMap& document, const char* key, const std::optional<QString>& value) {
    if (value) document.set(QString::fromLatin1(key), *value);
}

// Reading also accepts dates as text, but they are written as timestamps, so a text date changes
// form once the record is saved.
void setWhenPresent(DocumentMap& document, const char* key, const std::optional<QDateTime>& value) {
    if (value) document.set(QString::fromLatin1(key), Timestamp::fromDateTime(*value));
}

DocumentList textListDocument(const QStringList& texts) {
    DocumentList list;
    for (const QString& text : texts)
        list.emplace_back(text);
    return list;
}

// A missing map gives an empty checklist, which hrEmployeeToDocument fills up with the full set of
// keys when it writes.
Checklist checklistOf(const ChecklistKeySet& keys, DocumentFieldReader& reader, const char* key) {
    return keys.fromMap(reader.mapIn(key));
}

} // namespace

FailureOr<HrEmployee> hrEmployeeFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    // The other overload does the reading, so data that comes without a snapshot follows the same
    // rules.
    return hrEmployeeFromDocument(snapshot.id(), snapshot.data(), clock);
}

FailureOr<HrEmployee> hrEmployeeFromDocument(const QString& id, const DocumentMap& data, const Clock& clock) {
    DocumentFieldReader r(data, FieldReadMode::strict);
    HrEmployee e;
    e.id = id;
    e.schoolId = r.text("schoolId");
    e.employeeCode = r.text("employeeCode");
    e.firstName = r.text("firstName");
    e.lastName = r.text("lastName");
    e.email = r.text("email");
    e.phone = r.text("phone");
    e.department = r.text("department");
    e.designation = r.text("designation");
    // Has to be read before the employment type and the custom label, which both fall back on it.
    e.contractType = r.text("contractType", QStringLiteral("Permanent"));
    const std::optional<QString> storedType = r.optionalText("employmentType");
    // A record without "employmentType" gets its type from the contract type's text, which is
    // "Permanent" if that is missing too.
    e.employmentType = EmploymentTypeX::parse(storedType.value_or(e.contractType));
    // A custom type without its own label takes the contract type's text: with contractType
    // "Visiting" the label becomes "Visiting". For the other types a missing label is empty.
    e.customEmploymentLabel = r.optionalText("customEmploymentLabel")
                                  .value_or(e.employmentType == EmploymentType::custom ? e.contractType : QString());
    // The clock is asked only when needed: reading the time costs more than reading a whole record.
    const std::optional<QDateTime> joined = r.optionalTimeOrText("joiningDate");
    // A conditional and not value_or, which would work out its argument, and so ask the clock,
    // even when a date was read.
    e.joiningDate = joined ? *joined : clock.now();
    e.dateOfBirth = r.optionalTimeOrText("dateOfBirth");
    e.probationEndDate = r.optionalTimeOrText("probationEndDate");
    e.resignationDate = r.optionalTimeOrText("resignationDate");
    e.joiningVerifiedAt = r.optionalTimeOrText("joiningVerifiedAt");
    e.relievingApprovedAt = r.optionalTimeOrText("relievingApprovedAt");
    e.status = EmployeeStatusX::parse(r.text("status", QStringLiteral("active")));
    e.experienceYears = r.number("experienceYears");
    e.education = r.textList("education", ListElements::textOnly);
    e.documentUrls = r.textList("documentUrls", ListElements::textOnly);
    e.joiningChecklist = checklistOf(joiningChecklistKeys, r, "joiningChecklist");
    e.relievingChecklist = checklistOf(relievingChecklistKeys, r, "relievingChecklist");
    e.joiningVerified = r.flag("joiningVerified");
    e.relievingApproved = r.flag("relievingApproved");
    e.gender = r.optionalText("gender");
    e.address = r.optionalText("address");
    e.emergencyContactName = r.optionalText("emergencyContactName");
    e.emergencyContactPhone = r.optionalText("emergencyContactPhone");
    e.identityProofType = r.optionalText("identityProofType");
    e.identityProofNumber = r.optionalText("identityProofNumber");
    e.transferToSchoolId = r.optionalText("transferToSchoolId");
    e.bankAccount = r.optionalText("bankAccount");
    e.ifsc = r.optionalText("ifsc");
    e.pfNumber = r.optionalText("pfNumber");
    e.esiNumber = r.optionalText("esiNumber");
    e.panNumber = r.optionalText("panNumber");
    e.digitalSignatureUrl = r.optionalText("digitalSignatureUrl");
    e.userId = r.optionalText("userId");
    e.teacherId = r.optionalText("teacherId");
    e.staffId = r.optionalText("staffId");
    e.notes = r.optionalText("notes");
    e.relievingApprovedBy = r.optionalText("relievingApprovedBy");
    return r.result(std::move(e), serverWrongFieldFailure);
}

// Keeps just the key and the tick of each entry; anything else an entry may hold is not stored.
DocumentMap checklistDocument(const Checklist& checklist) {
    DocumentMap map;
    for (const ChecklistEntry& entry : checklist)
        map.set(entry.key, entry.done);
    return map;
}

DocumentMap hrEmployeeToDocument(const HrEmployee& e) {
    DocumentMap d;
    d.set("schoolId", e.schoolId);
    d.set("employeeCode", e.employeeCode);
    d.set("firstName", e.firstName);
    d.set("lastName", e.lastName);
    d.set("email", e.email);
    d.set("phone", e.phone);
    d.set("department", e.department);
    d.set("designation", e.designation);
    // Written each time, so a joining date that the clock supplied on reading becomes the stored
    // one on the next save.
    d.set("joiningDate", Timestamp::fromDateTime(e.joiningDate));
    d.set("status", EmployeeStatusX::name(e.status));
    setWhenPresent(d, "dateOfBirth", e.dateOfBirth);
    setWhenPresent(d, "gender", e.gender);
    setWhenPresent(d, "address", e.address);
    setWhenPresent(d, "emergencyContactName", e.emergencyContactName);
    setWhenPresent(d, "emergencyContactPhone", e.emergencyContactPhone);
    d.set("experienceYears", e.experienceYears);
    d.set("education", textListDocument(e.education));
    setWhenPresent(d, "identityProofType", e.identityProofType);
    setWhenPresent(d, "identityProofNumber", e.identityProofNumber);
    // The label goes to "contractType" and the type's name to "employmentType". Reading prefers
    // the second and turns to the first only where the type or the custom label is missing.
    d.set("contractType", e.employmentLabel());
    d.set("employmentType", EmploymentTypeX::name(e.employmentType));
    // Written even when empty, so that a label left from an earlier custom type is overwritten.
    d.set("customEmploymentLabel", e.customEmploymentLabel);
    setWhenPresent(d, "probationEndDate", e.probationEndDate);
    setWhenPresent(d, "resignationDate", e.resignationDate);
    setWhenPresent(d, "transferToSchoolId", e.transferToSchoolId);
    setWhenPresent(d, "bankAccount", e.bankAccount);
    setWhenPresent(d, "ifsc", e.ifsc);
    setWhenPresent(d, "pfNumber", e.pfNumber);
    setWhenPresent(d, "esiNumber", e.esiNumber);
    setWhenPresent(d, "panNumber", e.panNumber);
    setWhenPresent(d, "digitalSignatureUrl", e.digitalSignatureUrl);
    d.set("documentUrls", textListDocument(e.documentUrls));
    setWhenPresent(d, "userId", e.userId);
    setWhenPresent(d, "teacherId", e.teacherId);
    setWhenPresent(d, "staffId", e.staffId);
    setWhenPresent(d, "notes", e.notes);
    // The two empty() calls differ: the checklist's asks whether it has entries, the key set's
    // makes a checklist with each key set to no. The stored map thus holds the keys even for an
    // employee whose checklist was never begun.
    d.set("joiningChecklist",
          checklistDocument(e.joiningChecklist.empty() ? joiningChecklistKeys.empty() : e.joiningChecklist));
    d.set("joiningVerified", e.joiningVerified);
    setWhenPresent(d, "joiningVerifiedAt", e.joiningVerifiedAt);
    d.set("relievingChecklist",
          checklistDocument(e.relievingChecklist.empty() ? relievingChecklistKeys.empty() : e.relievingChecklist));
    d.set("relievingApproved", e.relievingApproved);
    setWhenPresent(d, "relievingApprovedAt", e.relievingApprovedAt);
    setWhenPresent(d, "relievingApprovedBy", e.relievingApprovedBy);
    // Set by the server at the write; the employee has no field read from it.
    d.set("updatedAt", FieldValue::serverTimestamp());
    return d;
}

} // namespace morvik
