/*
 * Converts a student between the Student struct, its JSON form and the document kept in the
 * database. The two JSON functions hold the field list, and the two document functions are built
 * on them. Reading a document turns its timestamps into text and then takes the strict JSON path;
 * writing one builds the JSON first and puts two of the dates back as timestamps. A new field
 * therefore needs the same key in studentFromJson and studentToJson, and a new date also needs a
 * place in the list of time fields if it is stored as a timestamp.
 */
#include "app/features/students/data/student_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// No read returns early: the reader notes a wrong field and the remaining reads go on, so the
// outcome is settled once, in result() at the end.
FailureOr<Student> studentFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Student s;
    s.id = r.requiredText("id");
    s.admissionNumber = r.requiredText("admissionNumber");
    s.rollNumber = r.optionalText("rollNumber");
    s.firstName = r.requiredText("firstName");
    s.middleName = r.optionalText("middleName");
    s.lastName = r.requiredText("lastName");
    s.gender = r.requiredText("gender");
    s.dateOfBirth = r.requiredPreciseTime("dateOfBirth");
    s.bloodGroup = r.optionalText("bloodGroup");
    s.category = r.optionalText("category");
    s.religion = r.optionalText("religion");
    s.caste = r.optionalText("caste");
    s.aadhaarNumber = r.optionalText("aadhaarNumber");
    s.penNumber = r.optionalText("penNumber");
    s.schoolRegisterNumber = r.optionalText("schoolRegisterNumber");
    s.nicNumber = r.optionalText("nicNumber");
    s.fatherName = r.requiredText("fatherName");
    s.motherName = r.requiredText("motherName");
    s.guardianName = r.optionalText("guardianName");
    s.mobile = r.requiredText("mobile");
    s.alternateMobile = r.optionalText("alternateMobile");
    s.email = r.optionalText("email");
    s.address = r.requiredText("address");
    s.city = r.requiredText("city");
    s.state = r.requiredText("state");
    s.country = r.requiredText("country");
    s.pincode = r.requiredText("pincode");
    s.photoUrl = r.optionalText("photoUrl");
    s.schoolId = r.requiredText("schoolId");
    s.academicYearId = r.requiredText("academicYearId");
    s.classId = r.requiredText("classId");
    s.sectionId = r.requiredText("sectionId");
    s.houseId = r.optionalText("houseId");
    s.admissionDate = r.requiredPreciseTime("admissionDate");
    // The second argument is the value for a missing key. A record without these four flags reads
    // as active, not archived, without transport and without hostel.
    s.transportEnabled = r.flag("transportEnabled", false);
    s.hostelEnabled = r.flag("hostelEnabled", false);
    s.active = r.flag("active", true);
    s.archived = r.flag("archived", false);
    s.createdAt = r.optionalPreciseTime("createdAt");
    s.updatedAt = r.optionalPreciseTime("updatedAt");
    // studentToJson leaves this key out when there is no number, so its absence has to read as
    // none and not as an error.
    s.tcNumber = r.optionalText("tcNumber");
    // After a wrong field the partly filled student is dropped, and serverWrongFieldFailure makes
    // the failure that is returned instead.
    return r.result(std::move(s), serverWrongFieldFailure);
}

// A student without a certificate number gives 40 keys; a number adds a 41st at the end.
Json studentToJson(const Student& s) {
    Json json = Json::object();
    json["id"] = toStd(s.id);
    json["admissionNumber"] = toStd(s.admissionNumber);
    json["rollNumber"] = textOrNull(s.rollNumber);
    json["firstName"] = toStd(s.firstName);
    json["middleName"] = textOrNull(s.middleName);
    json["lastName"] = toStd(s.lastName);
    json["gender"] = toStd(s.gender);
    json["dateOfBirth"] = toStd(isoDateTimeText(s.dateOfBirth));
    json["bloodGroup"] = textOrNull(s.bloodGroup);
    json["category"] = textOrNull(s.category);
    json["religion"] = textOrNull(s.religion);
    json["caste"] = textOrNull(s.caste);
    json["aadhaarNumber"] = textOrNull(s.aadhaarNumber);
    json["penNumber"] = textOrNull(s.penNumber);
    json["schoolRegisterNumber"] = textOrNull(s.schoolRegisterNumber);
    json["nicNumber"] = textOrNull(s.nicNumber);
    json["fatherName"] = toStd(s.fatherName);
    json["motherName"] = toStd(s.motherName);
    json["guardianName"] = textOrNull(s.guardianName);
    json["mobile"] = toStd(s.mobile);
    json["alternateMobile"] = textOrNull(s.alternateMobile);
    json["email"] = textOrNull(s.email);
    json["address"] = toStd(s.address);
    json["city"] = toStd(s.city);
    json["state"] = toStd(s.state);
    json["country"] = toStd(s.country);
    json["pincode"] = toStd(s.pincode);
    json["photoUrl"] = textOrNull(s.photoUrl);
    json["schoolId"] = toStd(s.schoolId);
    json["academicYearId"] = toStd(s.academicYearId);
    json["classId"] = toStd(s.classId);
    json["sectionId"] = toStd(s.sectionId);
    json["houseId"] = textOrNull(s.houseId);
    json["admissionDate"] = toStd(isoDateTimeText(s.admissionDate));
    json["transportEnabled"] = s.transportEnabled;
    json["hostelEnabled"] = s.hostelEnabled;
    json["active"] = s.active;
    json["archived"] = s.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(s.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(s.updatedAt));
    // Only a student who left has one; the others' stored form stays as it was.
    if (s.tcNumber) json["tcNumber"] = toStd(*s.tcNumber);
    return json;
}

FailureOr<Student> studentFromDocument(const DocumentSnapshot& document) {
    // studentFromJson takes dates as text, so a field that may be stored as a timestamp must be
    // named here or its record fails to read.
    static const QStringList timeFields{QStringLiteral("dateOfBirth"), QStringLiteral("admissionDate"),
                                        QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return studentFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), timeFields));
}

DocumentMap studentToDocument(const Student& student) {
    Json json = studentToJson(student);
    // The id is the document's own name, and studentFromDocument takes it from there.
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    // Replaces the ISO text that came over from the JSON form. QDateTime ends at milliseconds, so
    // the rest is passed beside it: a time ending in .123456 s is .123 in dateTime and 456 in
    // extraMicroseconds.
    data.set(QStringLiteral("dateOfBirth"),
             Timestamp::fromDateTime(student.dateOfBirth.dateTime, student.dateOfBirth.extraMicroseconds));
    data.set(QStringLiteral("admissionDate"),
             Timestamp::fromDateTime(student.admissionDate.dateTime, student.admissionDate.extraMicroseconds));
    return data;
}

} // namespace morvik
