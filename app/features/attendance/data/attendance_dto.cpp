/*
 * Converts attendance records to and from JSON, database documents and local table rows. JSON is
 * the hub: documents and row payloads are built from it, and attendanceRecordFromJson holds the
 * strict checks for reading. A document in the expected shape takes a shorter path, field by
 * field; when that path yields nothing, the same document is read again through JSON, which then
 * decides between a record and a failure with its reason. A reader object remembers recently
 * converted times, so it pays to use one reader for all documents of a result.
 */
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

// Built from the table that statuses are looked up in, so the failure texts list exactly the names
// a read accepts.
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
    // A status that is not text is shown as its JSON, so a stored 3 is reported as "3".
    const QString text = status->is_string() ? fromStd(status->get<std::string>()) : fromStd(status->dump());
    if (status->is_string())
        if (const auto value = attendanceStatusNames().find(text)) return *value;
    // The two texts go into one arg() call because it fills both places in a single pass; with
    // chained calls, a "%2" inside the bad status would be replaced as well.
    return ServerFailure(
        QStringLiteral("Unsupported attendance status \"%1\"; supported values: %2").arg(text, supportedStatuses()));
}

// A stored field's value of the expected kind (nothing when missing or null); a field of another kind.
struct AttendanceField {
    const DocumentValue* value = nullptr;
    bool wrongKind = false;
};

// Sorts a field into three outcomes: a value of the expected kind, nothing at all for a missing or
// null field, or wrongKind. Required fields need only the value tested, while optional ones need
// wrongKind to tell an absent field from a bad one. The pointer refers to the map's own value, so
// it must not outlive `data`.
AttendanceField attendanceField(const DocumentMap& data, const QString& key, bool (DocumentValue::*expected)() const) {
    const DocumentValue* value = data.find(key);
    if (!value || value->isNull()) return {};
    if (!(value->*expected)()) return {nullptr, true};
    return {value, false};
}

// The record of a document whose times are timestamps and whose fields are all as expected, read field by
// field without a round trip through text, its times made local by `local`; nothing for any other
// document, left to the record form.
template <class LocalTime>
std::optional<AttendanceRecord> attendanceRecordReadDirectly(const QString& id, const DocumentMap& data,
                                                             const LocalTime& local) {
    // Static, so the keys are built once and not again for each document.
    static const QString schoolIdKey = QStringLiteral("schoolId"), targetIdKey = QStringLiteral("targetId"),
                         targetTypeKey = QStringLiteral("targetType"), dateKey = QStringLiteral("date"),
                         statusKey = QStringLiteral("status"), classIdKey = QStringLiteral("classId"),
                         sectionIdKey = QStringLiteral("sectionId"), notesKey = QStringLiteral("notes"),
                         createdAtKey = QStringLiteral("createdAt"), updatedAtKey = QStringLiteral("updatedAt");
    const AttendanceField school = attendanceField(data, schoolIdKey, &DocumentValue::isText);
    const AttendanceField target = attendanceField(data, targetIdKey, &DocumentValue::isText);
    const AttendanceField targetType = attendanceField(data, targetTypeKey, &DocumentValue::isText);
    const AttendanceField date = attendanceField(data, dateKey, &DocumentValue::isTimestamp);
    const AttendanceField status = attendanceField(data, statusKey, &DocumentValue::isText);
    // Missing, null and wrong-kind fields all have a null value here, so one test covers the three
    // cases for the required fields.
    if (!school.value || !target.value || !targetType.value || !date.value || !status.value) return std::nullopt;
    const auto statusValue = attendanceStatusNames().find(status.value->toText());
    // An unknown name is not reported here; the JSON path meets it again in statusOf, which words
    // the failure.
    if (!statusValue) return std::nullopt;
    const AttendanceField classId = attendanceField(data, classIdKey, &DocumentValue::isText);
    const AttendanceField sectionId = attendanceField(data, sectionIdKey, &DocumentValue::isText);
    const AttendanceField notes = attendanceField(data, notesKey, &DocumentValue::isText);
    const AttendanceField created = attendanceField(data, createdAtKey, &DocumentValue::isTimestamp);
    const AttendanceField updated = attendanceField(data, updatedAtKey, &DocumentValue::isTimestamp);
    // An absent optional field is fine, but one of another kind ends the direct read. A createdAt
    // kept as text, for example, sends the whole document to the JSON path, which can parse it.
    if (classId.wrongKind || sectionId.wrongKind || notes.wrongKind || created.wrongKind || updated.wrongKind)
        return std::nullopt;
    const auto textOf = [](const AttendanceField& field) {
        return field.value ? std::optional<QString>(field.value->toText()) : std::nullopt;
    };
    const auto timeOf = [&local](const AttendanceField& field) {
        return field.value ? std::optional<QDateTime>(local(field.value->toTimestamp())) : std::nullopt;
    };
    AttendanceRecord record;
    record.id = id;
    record.schoolId = school.value->toText();
    record.targetId = target.value->toText();
    record.targetType = targetType.value->toText();
    record.date = local(date.value->toTimestamp());
    record.status = *statusValue;
    record.classId = textOf(classId);
    record.sectionId = textOf(sectionId);
    record.notes = textOf(notes);
    record.createdAt = timeOf(created);
    record.updatedAt = timeOf(updated);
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
    // The reader notes a wrong field and lets the later reads go on, so this check must follow the
    // last of them and come before the record is used.
    if (r.wrongField()) return serverWrongFieldFailure(*r.wrongField());
    // Read after the other fields, so a record with both a wrong field and a bad status fails with
    // the wrong field's reason.
    auto status = statusOf(json);
    if (!status) return status.failure();
    record.status = *status;
    return record;
}

DocumentMap attendanceRecordToDocument(const AttendanceRecord& record) {
    Json json = attendanceRecordToJson(record);
    // The id is the document's own name in the collection, not one of its fields.
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    // The JSON form holds times as text; they are replaced here so that timestamp range queries
    // find the date and the direct read accepts the document. Absent creation and update times
    // stay null.
    data.set(QStringLiteral("date"), Timestamp::fromDateTime(record.date));
    if (record.createdAt) data.set(QStringLiteral("createdAt"), Timestamp::fromDateTime(*record.createdAt));
    if (record.updatedAt) data.set(QStringLiteral("updatedAt"), Timestamp::fromDateTime(*record.updatedAt));
    return data;
}

// Uses a new reader for each call, so no converted time carries over to the next document. Use a
// shared AttendanceDocumentReader for lists.
FailureOr<AttendanceRecord> attendanceRecordFromDocument(const DocumentSnapshot& document) {
    return AttendanceDocumentReader().read(document);
}

FailureOr<AttendanceRecord> AttendanceDocumentReader::read(const DocumentSnapshot& document) {
    const auto local = [this](const Timestamp& time) { return localTime(time); };
    if (auto direct = attendanceRecordReadDirectly(document.id(), document.data(), local)) return std::move(*direct);
    // Text times, as some writers keep them, and fields whose fault is to be reported go through the
    // record form.
    return attendanceRecordFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), attendanceTimeFields));
}

// Returns the local form of a time, converting it only when neither of the last two matches to the
// millisecond. For a record with date D and both saving times S, D and S are converted once each
// and the slots end as S, D. A next record with date D and saving times T swaps D to the front,
// converts T once and drops S.
QDateTime AttendanceDocumentReader::localTime(const Timestamp& time) {
    const qint64 millis = time.toMillisSinceEpoch();
    // The swap has to come before the test below, which looks only at the first slot; without it a
    // hit in the second slot would be converted again.
    if (recent_[1] && recent_[1]->millis == millis) std::swap(recent_[0], recent_[1]);
    if (!recent_[0] || recent_[0]->millis != millis) {
        recent_[1] = std::move(recent_[0]);
        recent_[0] = ConvertedTime{millis, time.toDateTime()};
    }
    return recent_[0]->local;
}

// Copies the searchable values into columns of their own and keeps the full record as the payload.
// Only the payload is read back into a record, so a new record field belongs in the JSON form, and
// needs a column only if local reads filter by it.
Json attendanceRecordRow(const AttendanceRecord& record, bool dirty, const QDateTime& now) {
    Json row = Json::object();
    row["id"] = toStd(record.id);
    row["schoolId"] = toStd(record.schoolId);
    row["studentId"] = toStd(record.targetId);
    row["targetType"] = toStd(record.targetType);
    // Only the day is kept in this column, so a day's read can filter by equality whatever the
    // time of the record.
    row["dateKey"] = toStd(attendanceDateKey(record.date));
    row["status"] = toStd(attendanceStatusNames().name(record.status));
    row["classId"] = textOrNull(record.classId);
    row["sectionId"] = textOrNull(record.sectionId);
    row["dirty"] = dirty;
    // Derived from the same flag as the column above, so the two cannot disagree.
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = attendanceRecordToJson(record);
    // The fallback to `now` reaches only this column; the payload keeps a missing update time as
    // null.
    row["updatedAt"] = toStd(isoDateTimeText(record.updatedAt.value_or(now)));
    return row;
}

// Goes through the same strict checks as other JSON, so a damaged payload gives a failure and not
// a half-filled record.
FailureOr<AttendanceRecord> attendanceRecordFromRow(const Json& row) {
    return attendanceRecordFromJson(EntityJsonCodec::domainMap(row));
}

} // namespace morvik
