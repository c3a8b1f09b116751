/*
 * Converts an admission between its record, its JSON form and its stored document. The JSON form
 * is the centre: a document is first brought to JSON and then read by the same strict reader, and
 * writing goes through the same JSON on its way to document fields. The reader and the writer name
 * the same keys separately, so a new field has to be added to both.
 */
#include "app/features/admissions/data/admission_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<Admission> admissionFromJson(const Json& json) {
    // The reads below return plain values and are not checked one by one; the reader keeps what
    // went wrong, and its result at the end gives either the whole admission or a failure. Making
    // a further field required makes stored records without it unreadable.
    JsonFieldReader r(json, FieldReadMode::strict);
    Admission a;
    a.id = r.requiredText("id");
    a.admissionNumber = r.requiredText("admissionNumber");
    a.enquiryNumber = r.requiredText("enquiryNumber");
    a.firstName = r.requiredText("firstName");
    a.lastName = r.requiredText("lastName");
    a.fatherName = r.requiredText("fatherName");
    a.motherName = r.requiredText("motherName");
    a.guardianName = r.optionalText("guardianName");
    a.previousSchool = r.optionalText("previousSchool");
    a.dateOfBirth = r.requiredPreciseTime("dateOfBirth");
    a.gender = r.requiredText("gender");
    a.bloodGroup = r.optionalText("bloodGroup");
    a.category = r.optionalText("category");
    a.religion = r.optionalText("religion");
    a.aadhaarNumber = r.optionalText("aadhaarNumber");
    a.mobile = r.requiredText("mobile");
    a.email = r.optionalText("email");
    a.address = r.requiredText("address");
    a.emergencyContact = r.requiredText("emergencyContact");
    a.classAppliedFor = r.requiredText("classAppliedFor");
    a.academicSession = r.requiredText("academicSession");
    // A missing status fails the record like other required text, while a text that names no
    // status is still accepted.
    a.status = admissionStatusFromName(r.requiredText("status"));
    a.createdAt = r.requiredPreciseTime("createdAt");
    a.updatedAt = r.requiredPreciseTime("updatedAt");
    // The filled record is handed over only here, so a half-read admission never reaches the
    // caller.
    return r.result(std::move(a), serverWrongFieldFailure);
}

Json admissionToJson(const Admission& a) {
    Json json = Json::object();
    json["id"] = toStd(a.id);
    json["admissionNumber"] = toStd(a.admissionNumber);
    json["enquiryNumber"] = toStd(a.enquiryNumber);
    json["firstName"] = toStd(a.firstName);
    json["lastName"] = toStd(a.lastName);
    json["fatherName"] = toStd(a.fatherName);
    json["motherName"] = toStd(a.motherName);
    // An absent optional text is written as null rather than left out, so the set of keys is the
    // same for each admission.
    json["guardianName"] = textOrNull(a.guardianName);
    json["previousSchool"] = textOrNull(a.previousSchool);
    json["dateOfBirth"] = toStd(isoDateTimeText(a.dateOfBirth));
    json["gender"] = toStd(a.gender);
    json["bloodGroup"] = textOrNull(a.bloodGroup);
    json["category"] = textOrNull(a.category);
    json["religion"] = textOrNull(a.religion);
    json["aadhaarNumber"] = textOrNull(a.aadhaarNumber);
    json["mobile"] = toStd(a.mobile);
    json["email"] = textOrNull(a.email);
    json["address"] = toStd(a.address);
    json["emergencyContact"] = toStd(a.emergencyContact);
    json["classAppliedFor"] = toStd(a.classAppliedFor);
    json["academicSession"] = toStd(a.academicSession);
    // Stored by name, which admissionStatusFromName turns back on reading; renaming a status
    // therefore affects records already stored.
    json["status"] = toStd(admissionStatusName(a.status));
    json["createdAt"] = toStd(isoDateTimeText(a.createdAt));
    json["updatedAt"] = toStd(isoDateTimeText(a.updatedAt));
    return json;
}

FailureOr<Admission> admissionFromDocument(const DocumentSnapshot& document) {
    // No field turns from a timestamp into text: the stored form holds its dates as text.
    return admissionFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), QStringList()));
}

DocumentMap admissionToDocument(const Admission& admission) {
    return documentMapFromJson(admissionToJson(admission));
}

} // namespace morvik
