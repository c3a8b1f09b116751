#include "app/features/staff/data/staff_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/record_text.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<Staff> staffFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Staff t;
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
    t.qualification = r.requiredText("qualification");
    t.experienceYears = r.requiredInteger("experienceYears", RealNumbers::cutToWhole);
    t.joiningDate = r.requiredPreciseTime("joiningDate");
    t.employmentStatus = r.requiredText("employmentStatus");
    t.emergencyContactName = r.requiredText("emergencyContactName");
    t.emergencyContactNumber = r.requiredText("emergencyContactNumber");
    t.emergencyContactRelation = r.requiredText("emergencyContactRelation");
    t.role = r.requiredText("role");
    t.active = r.flag("active", true);
    t.archived = r.flag("archived", false);
    t.createdAt = r.optionalPreciseTime("createdAt");
    t.updatedAt = r.optionalPreciseTime("updatedAt");
    return r.result(std::move(t), serverWrongFieldFailure);
}

Json staffToJson(const Staff& t) {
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
    json["qualification"] = toStd(t.qualification);
    json["experienceYears"] = t.experienceYears;
    json["joiningDate"] = toStd(isoDateTimeText(t.joiningDate));
    json["employmentStatus"] = toStd(t.employmentStatus);
    json["emergencyContactName"] = toStd(t.emergencyContactName);
    json["emergencyContactNumber"] = toStd(t.emergencyContactNumber);
    json["emergencyContactRelation"] = toStd(t.emergencyContactRelation);
    json["role"] = toStd(t.role);
    json["active"] = t.active;
    json["archived"] = t.archived;
    json["createdAt"] = textOrNull(isoDateTimeText(t.createdAt));
    json["updatedAt"] = textOrNull(isoDateTimeText(t.updatedAt));
    return json;
}

FailureOr<Staff> staffFromDocument(const DocumentSnapshot& document) {
    static const QStringList timeFields{QStringLiteral("dateOfBirth"), QStringLiteral("joiningDate"),
                                        QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return staffFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), timeFields));
}

DocumentMap staffToDocument(const Staff& staff) {
    Json json = staffToJson(staff);
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    data.set(QStringLiteral("dateOfBirth"),
             Timestamp::fromDateTime(staff.dateOfBirth.dateTime, staff.dateOfBirth.extraMicroseconds));
    data.set(QStringLiteral("joiningDate"),
             Timestamp::fromDateTime(staff.joiningDate.dateTime, staff.joiningDate.extraMicroseconds));
    return data;
}

QString staffLogText(const Staff& staff) {
    return recordLogText(QStringLiteral("Staff"), staffToJson(staff));
}

} // namespace morvik
