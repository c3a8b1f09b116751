#include "app/features/attendance/data/attendance_dto.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

const QStringList attendanceTimeFields{QStringLiteral("date"), QStringLiteral("createdAt"),
                                       QStringLiteral("updatedAt")};

Json timeOrNull(const std::optional<QDateTime>& value) {
    return value ? Json(toStd(isoDateTimeText(*value))) : Json(nullptr);
}

QString supportedStatuses() {
    QStringList names;
    for (const auto& row : attendanceStatusNames().rows())
        names << QString::fromLatin1(row.name);
    return names.join(QStringLiteral(", "));
}

// The status of the JSON form, or the reason it has none of the five names.
FailureOr<AttendanceStatus> statusOf(const Json& json) {
    const auto status = json.find("status");
    if (status == json.end() || status->is_null())
        return ServerFailure(QStringLiteral("Missing attendance status; supported values: ") + supportedStatuses());
    const QString text = status->is_string() ? fromStd(status->get<std::string>()) : fromStd(status->dump());
    if (status->is_string())
        if (const auto value = attendanceStatusNames().find(text)) return *value;
    return ServerFailure(
        QStringLiteral("Unsupported attendance status \"%1\"; supported values: %2").arg(text, supportedStatuses()));
}

// Whether the document keeps its times as timestamps (or leaves them out) and its status as one of the
// five names: the form read field by field, without a round trip through text.
bool attendanceDocumentReadsDirectly(const DocumentMap& data) {
    for (const QString& field : attendanceTimeFields) {
        const DocumentValue* time = data.find(field);
        if (time && !time->isNull() && !time->isTimestamp()) return false;
    }
    const DocumentValue* status = data.find(QStringLiteral("status"));
    return status && status->isText() && attendanceStatusNames().find(status->toText());
}

FailureOr<AttendanceRecord> attendanceRecordReadDirectly(const QString& id, const DocumentMap& data) {
    DocumentFieldReader r(data, FieldReadMode::strict);
    AttendanceRecord record;
    record.id = id;
    record.schoolId = r.requiredText("schoolId");
    record.targetId = r.requiredText("targetId");
    record.targetType = r.requiredText("targetType");
    record.date = r.requiredPreciseTime("date").dateTime;
    record.classId = r.optionalText("classId");
    record.sectionId = r.optionalText("sectionId");
    record.notes = r.optionalText("notes");
    if (const auto created = r.optionalPreciseTime("createdAt")) record.createdAt = created->dateTime;
    if (const auto updated = r.optionalPreciseTime("updatedAt")) record.updatedAt = updated->dateTime;
    if (r.wrongField()) return serverWrongFieldFailure(*r.wrongField());
    record.status = *attendanceStatusNames().find(data.find(QStringLiteral("status"))->toText());
    return record;
}

} // namespace

Json attendanceRecordToJson(const AttendanceRecord& r) {
    Json json = Json::object();
    json["id"] = toStd(r.id);
    json["schoolId"] = toStd(r.schoolId);
    json["targetId"] = toStd(r.targetId);
    json["targetType"] = toStd(r.targetType);
    json["date"] = toStd(isoDateTimeText(r.date));
    json["status"] = toStd(attendanceStatusNames().name(r.status));
    json["classId"] = textOrNull(r.classId);
    json["sectionId"] = textOrNull(r.sectionId);
    json["notes"] = textOrNull(r.notes);
    json["createdAt"] = timeOrNull(r.createdAt);
    json["updatedAt"] = timeOrNull(r.updatedAt);
    return json;
}

FailureOr<AttendanceRecord> attendanceRecordFromJson(const Json& json) {
    if (!json.is_object()) return ServerFailure(QStringLiteral("An attendance record must be an object"));
    JsonFieldReader r(json, FieldReadMode::strict);
    AttendanceRecord record;
    record.id = r.requiredText("id");
    record.schoolId = r.requiredText("schoolId");
    record.targetId = r.requiredText("targetId");
    record.targetType = r.requiredText("targetType");
    record.date = r.requiredPreciseTime("date").dateTime;
    record.classId = r.optionalText("classId");
    record.sectionId = r.optionalText("sectionId");
    record.notes = r.optionalText("notes");
    if (const auto created = r.optionalPreciseTime("createdAt")) record.createdAt = created->dateTime;
    if (const auto updated = r.optionalPreciseTime("updatedAt")) record.updatedAt = updated->dateTime;
    if (r.wrongField()) return serverWrongFieldFailure(*r.wrongField());
    auto status = statusOf(json);
    if (!status) return status.failure();
    record.status = *status;
    return record;
}

DocumentMap attendanceRecordToDocument(const AttendanceRecord& record) {
    Json json = attendanceRecordToJson(record);
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    data.set(QStringLiteral("date"), Timestamp::fromDateTime(record.date));
    if (record.createdAt) data.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(*record.createdAt));
    if (record.updatedAt) data.set(QStringLiteral("updatedAt"), Timestamp::fromDateTime(*record.updatedAt));
    return data;
}

FailureOr<AttendanceRecord> attendanceRecordFromDocument(const DocumentSnapshot& document) {
    if (attendanceDocumentReadsDirectly(document.data()))
        return attendanceRecordReadDirectly(document.id(), document.data());
    // Text times, as some writers keep them, and statuses to be reported go through the record form.
    return attendanceRecordFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), attendanceTimeFields));
}

Json attendanceRecordRow(const AttendanceRecord& record, bool dirty, const QDateTime& now) {
    Json row = Json::object();
    row["id"] = toStd(record.id);
    row["schoolId"] = toStd(record.schoolId);
    row["studentId"] = toStd(record.targetId);
    row["targetType"] = toStd(record.targetType);
    row["dateKey"] = toStd(attendanceDateKey(record.date));
    row["status"] = toStd(attendanceStatusNames().name(record.status));
    row["classId"] = textOrNull(record.classId);
    row["sectionId"] = textOrNull(record.sectionId);
    row["dirty"] = dirty;
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = attendanceRecordToJson(record);
    row["updatedAt"] = toStd(isoDateTimeText(record.updatedAt.value_or(now)));
    return row;
}

FailureOr<AttendanceRecord> attendanceRecordFromRow(const Json& row) {
    return attendanceRecordFromJson(EntityJsonCodec::domainMap(row));
}

} // namespace morvik
