/*
 * Converts a staff member between the record, its JSON form and the stored document. Both document
 * functions go through the JSON form, and the employeefields helpers handle the fields in groups,
 * which leaves `role` as the one field named here.
 */
#include "app/features/staff/data/staff_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/employee_fields.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/record_text.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<Staff> staffFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Staff t;
    employeefields::readPersonal(r, t);
    employeefields::readEmployment(r, t);
    t.role = r.requiredText("role");
    employeefields::readStatus(r, t);
    // The reads above are not checked one by one; a wrong field surfaces here, where the outcome
    // is the whole record or a failure.
    return r.result(std::move(t), serverWrongFieldFailure);
}

Json staffToJson(const Staff& t) {
    Json json = Json::object();
    employeefields::writePersonal(json, t);
    employeefields::writeEmployment(json, t);
    // Written between employment and status to keep the record's order, where `role` stands just
    // before `active`.
    json["role"] = toStd(t.role);
    employeefields::writeStatus(json, t);
    return json;
}

FailureOr<Staff> staffFromDocument(const DocumentSnapshot& document) {
    return staffFromJson(
        EntityJsonCodec::recordForm(document.id(), document.data(), employeefields::documentTimeFields()));
}

DocumentMap staffToDocument(const Staff& staff) {
    return employeefields::storedForm(staffToJson(staff), staff.dateOfBirth, staff.joiningDate);
}

QString staffLogText(const Staff& staff) {
    return recordLogText(QStringLiteral("Staff"), staffToJson(staff));
}

} // namespace morvik
