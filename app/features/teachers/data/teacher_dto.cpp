#include "app/features/teachers/data/teacher_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/record_text.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<Teacher> teacherFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Teacher t;
    t.id = r.requiredText("id");
    t.employeeId = r.requiredText("employeeId");
    t.firstName = r.requiredText("firstName");
    t.middleName = r.optionalText("middleName");
    t.lastName = r.requiredText("lastName");
    t.gender = r.requiredText("gender");
    t.dateOfBirth = r.requiredPreciseTime("dateOfBirth");
    t.email = r.requiredText("email");
    t.mobile = r.requiredText("mobile");
    t.alternateMobile = r.optionalText("alternateMobile");
    t.address = r.requiredText("address");
    t.city = r.requiredText("city");
    t.state = r.requiredText("state");
    t.country = r.requiredText("country");
    t.pincode = r.requiredText("pincode");
    t.photoUrl = r.optionalText("photoUrl");
    t.department = r.requiredText("department");
    t.designation = r.requiredText("designation");
    t.qualification = r.requiredText("qualification");
    t.experienceYears = r.requiredInteger("experienceYears", RealNumbers::cutToWhole);
    t.joiningDate = r.requiredPreciseTime("joiningDate");
    t.employmentStatus = r.requiredText("employmentStatus");
    t.emergencyContactName = r.requiredText("emergencyContactName");
    t.emergencyContactNumber = r.requiredText("emergencyContactNumber");
    t.emergencyContactRelation = r.requiredText("emergencyContactRelation");
    t.assignedSubjectIds = r.textList("assignedSubjectIds", ListElements::textOnly);
    t.assignedClassIds = r.textList("assignedClassIds", ListElements::textOnly);
    t.active = r.flag("active", true);
    t.archived = r.flag("archived", false);
    t.createdAt = r.optionalPreciseTime("createdAt");
    t.updatedAt = r.optionalPreciseTime("updatedAt");
    return r.result(std::move(t), serverWrongFieldFailure);
}

Json teacherToJson(const Teacher& t) {
    Json json = Json::object();
    json["id"] = toStd(t.id);
    json["employeeId"] = toStd(t.employeeId);
    json["firstName"] = toStd(t.firstName);
    json["middleName"] = textOrNull(t.middleName);
    json["lastName"] = toStd(t.lastName);
    json["gender"] = toStd(t.gender);
    json["dateOfBirth"] = toStd(isoDateTimeText(t.dateOfBirth));
    json["email"] = toStd(t.email);
    json["mobile"] = toStd(t.mobile);
    json["alternateMobile"] = textOrNull(t.alternateMobile);
    json["address"] = toStd(t.address);
    json["city"] = toStd(t.city);
    json["state"] = toStd(t.state);
    json["country"] = toStd(t.country);
    json["pincode"] = toStd(t.pincode);
    json["photoUrl"] = textOrNull(t.photoUrl);
    json["department"] = toStd(t.department);
    json["designation"] = toStd(t.designation);
    json["qualification"] = toStd(t.qualification);
    json["experienceYears"] = t.experienceYears;
    json["joiningDate"] = toStd(isoDateTimeText(t.joiningDate));
    json["employmentStatus"] = toStd(t.employmentStatus);
    json["emergencyContactName"] = toStd(t.emergencyContactName);
    json["emergencyContactNumber"] = toStd(t.emergencyContactNumber);
    json["emergencyContactRelation"] = toStd(t.emergencyContactRelation);
    json["assignedSubjectIds"] = syncmap::textListJson(t.assignedSubjectIds);
    json["assignedClassIds"] = syncmap::textListJson(t.assignedClassIds);
    json["active"] = t.active;
    json["archived"] = t.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(t.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(t.updatedAt));
    return json;
}

FailureOr<Teacher> teacherFromDocument(const DocumentSnapshot& document) {
    static const QStringList timeFields{QStringLiteral("dateOfBirth"), QStringLiteral("joiningDate"),
                                        QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return teacherFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), timeFields));
}

DocumentMap teacherToDocument(const Teacher& teacher) {
    Json json = teacherToJson(teacher);
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    data.set(QStringLiteral("dateOfBirth"),
             Timestamp::fromDateTime(teacher.dateOfBirth.dateTime, teacher.dateOfBirth.extraMicroseconds));
    data.set(QStringLiteral("joiningDate"),
             Timestamp::fromDateTime(teacher.joiningDate.dateTime, teacher.joiningDate.extraMicroseconds));
    return data;
}

QString teacherLogText(const Teacher& teacher) {
    return recordLogText(QStringLiteral("Teacher"), teacherToJson(teacher));
}

} // namespace morvik
