/*
 * Converts homeworks and submissions between three shapes: the domain struct, its JSON form and
 * the cloud document. Reading a document first brings it into the JSON form and then uses the JSON
 * reader, so both sources meet the same checks. Writing a homework document starts from the JSON
 * form as well and then adjusts single fields. A key added to one direction has to be added to the
 * other, or the value is lost on the way back.
 */
#include "app/features/homework/data/homework_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// An empty list gives an empty array, not null, because the value starts as an array before the
// first text is added.
Json jsonTextList(const QStringList& list) {
    Json array = Json::array();
    for (const QString& text : list)
        array.push_back(toStd(text));
    return array;
}

} // namespace

// Fields are read one after another with no check between them; the reader notes what went wrong,
// and its result at the end is either the filled homework or the failure.
FailureOr<Homework> homeworkFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Homework h;
    h.id = r.requiredText("id");
    h.schoolId = r.requiredText("schoolId");
    h.classId = r.requiredText("classId");
    h.sectionId = r.requiredText("sectionId");
    h.subject = r.requiredText("subject");
    h.teacherId = r.requiredText("teacherId");
    h.title = r.requiredText("title");
    h.description = r.requiredText("description");
    h.assignedDate = r.requiredPreciseTime("assignedDate");
    h.dueDate = r.requiredPreciseTime("dueDate");
    h.attachments = r.textList("attachments", ListElements::textOnly);
    h.status = r.text("status", homeworkStatus::active);
    h.createdAt = r.requiredPreciseTime("createdAt");
    h.updatedAt = r.optionalPreciseTime("updatedAt");
    return r.result(std::move(h));
}

Json homeworkToJson(const Homework& h) {
    Json json = Json::object();
    json["id"] = toStd(h.id);
    json["schoolId"] = toStd(h.schoolId);
    json["classId"] = toStd(h.classId);
    json["sectionId"] = toStd(h.sectionId);
    json["subject"] = toStd(h.subject);
    json["teacherId"] = toStd(h.teacherId);
    json["title"] = toStd(h.title);
    json["description"] = toStd(h.description);
    json["assignedDate"] = toStd(isoDateTimeText(h.assignedDate));
    json["dueDate"] = toStd(isoDateTimeText(h.dueDate));
    json["attachments"] = jsonTextList(h.attachments);
    json["status"] = toStd(h.status);
    json["createdAt"] = toStd(isoDateTimeText(h.createdAt));
    // An absent time keeps its key with a null value, which the optional read of homeworkFromJson
    // takes back as absent.
    json["updatedAt"] = textOrNull(isoDateTimeText(h.updatedAt));
    return json;
}

// Works as homeworkFromJson does, but "status" is required here: a submission without one fails,
// where a homework falls back to a default.
FailureOr<HomeworkSubmission> submissionFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    HomeworkSubmission s;
    s.id = r.requiredText("id");
    s.schoolId = r.requiredText("schoolId");
    s.homeworkId = r.requiredText("homeworkId");
    s.studentId = r.requiredText("studentId");
    s.status = r.requiredText("status");
    s.studentRemarks = r.optionalText("studentRemarks");
    s.teacherRemarks = r.optionalText("teacherRemarks");
    s.grade = r.optionalText("grade");
    s.studentAttachments = r.textList("studentAttachments", ListElements::textOnly);
    s.teacherAttachments = r.textList("teacherAttachments", ListElements::textOnly);
    s.markedAt = r.optionalPreciseTime("markedAt");
    return r.result(std::move(s));
}

Json submissionToJson(const HomeworkSubmission& s) {
    Json json = Json::object();
    json["id"] = toStd(s.id);
    json["schoolId"] = toStd(s.schoolId);
    json["homeworkId"] = toStd(s.homeworkId);
    json["studentId"] = toStd(s.studentId);
    json["status"] = toStd(s.status);
    json["studentRemarks"] = textOrNull(s.studentRemarks);
    json["teacherRemarks"] = textOrNull(s.teacherRemarks);
    json["grade"] = textOrNull(s.grade);
    json["studentAttachments"] = jsonTextList(s.studentAttachments);
    json["teacherAttachments"] = jsonTextList(s.teacherAttachments);
    json["markedAt"] = textOrNull(isoDateTimeText(s.markedAt));
    return json;
}

FailureOr<Homework> homeworkFromDocument(const DocumentSnapshot& document) {
    // Names the fields whose stored timestamps become text before the strict reader sees them. A
    // new date field of the homework belongs in this list too.
    static const QStringList timeFields{QStringLiteral("assignedDate"), QStringLiteral("dueDate"),
                                        QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return homeworkFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), timeFields));
}

DocumentMap homeworkToDocument(const Homework& homework) {
    Json json = homeworkToJson(homework);
    // The document's own id carries this value; homeworkFromDocument puts it back from
    // document.id().
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    // Replaces the text set by the conversion above, so it must come after it. The extra
    // microseconds go along because QDateTime holds no more than milliseconds.
    data.set(QStringLiteral("dueDate"),
             Timestamp::fromDateTime(homework.dueDate.dateTime, homework.dueDate.extraMicroseconds));
    return data;
}

FailureOr<HomeworkSubmission> submissionFromDocument(const DocumentSnapshot& document) {
    // A submission has one date field, so this is the only one to turn into text.
    static const QStringList timeFields{QStringLiteral("markedAt")};
    return submissionFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), timeFields));
}

} // namespace morvik
