/*
 * Moves a teacher between the struct, its JSON form and the stored document. JSON is the middle
 * step both ways: a document is first brought into record form and then read as JSON, and a
 * document to store starts from teacherToJson, whose output also feeds the log text.
 */
#include "app/features/teachers/data/teacher_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/employee_fields.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/record_text.h"
#include "morvik/platform/document_database.h"

namespace morvik {

FailureOr<Teacher> teacherFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Teacher t;
    employeefields::readPersonal(r, t);
    t.department = r.requiredText("department");
    t.designation = r.requiredText("designation");
    employeefields::readEmployment(r, t);
    t.assignedSubjectIds = r.textList("assignedSubjectIds", ListElements::textOnly);
    t.assignedClassIds = r.textList("assignedClassIds", ListElements::textOnly);
    employeefields::readStatus(r, t);
    // No read above is checked on its own; r.result turns the reader's outcome into the teacher or
    // the failure.
    return r.result(std::move(t), serverWrongFieldFailure);
}

Json teacherToJson(const Teacher& t) {
    Json json = Json::object();
    employeefields::writePersonal(json, t);
    json["department"] = toStd(t.department);
    json["designation"] = toStd(t.designation);
    employeefields::writeEmployment(json, t);
    json["assignedSubjectIds"] = syncmap::textListJson(t.assignedSubjectIds);
    json["assignedClassIds"] = syncmap::textListJson(t.assignedClassIds);
    employeefields::writeStatus(json, t);
    return json;
}

FailureOr<Teacher> teacherFromDocument(const DocumentSnapshot& document) {
    return teacherFromJson(
        EntityJsonCodec::recordForm(document.id(), document.data(), employeefields::documentTimeFields()));
}

DocumentMap teacherToDocument(const Teacher& teacher) {
    // The two dates go in beside the JSON, which holds them as text while the document stores
    // timestamps.
    return employeefields::storedForm(teacherToJson(teacher), teacher.dateOfBirth, teacher.joiningDate);
}

QString teacherLogText(const Teacher& teacher) {
    return recordLogText(QStringLiteral("Teacher"), teacherToJson(teacher));
}

} // namespace morvik
