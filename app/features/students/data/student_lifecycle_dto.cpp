/*
 * Builds the stored and local forms of the student lifecycle records and reads the session state
 * back. The map functions turn a record into JSON, which the repository converts to a document
 * and, for status history and profile extensions, also wraps in a local row for reports. The
 * promotion run is built directly as a document because it carries a server timestamp. Reading a
 * session state collects wrong fields in the reader and decides at the end whether the state or a
 * failure comes out.
 */
#include "app/features/students/data/student_lifecycle_dto.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// The null is written out so that the key stays in the map; a merged write can then clear a date
// that was stored before.
Json dateOrNull(const std::optional<QDateTime>& value) {
    return value ? Json(toStd(isoDateTimeText(*value))) : Json(nullptr);
}

Json dateText(const QDateTime& value) {
    return toStd(isoDateTimeText(value));
}

// An empty list gives an empty JSON array, not null.
Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

// The counterpart of textList for documents that are built without going through JSON.
DocumentList documentList(const QStringList& texts) {
    DocumentList list;
    for (const QString& text : texts)
        list.push_back(text);
    return list;
}

// Text that is no date, and empty text, give none; a value of another kind is remembered as wrong.
std::optional<QDateTime> sessionDate(DocumentFieldReader& read, const char* key) {
    const std::optional<QString> text = read.optionalText(key);
    if (!text || text->isEmpty()) return std::nullopt;
    // Text that does not parse gives none here without marking the field as wrong, so one bad date
    // does not fail the whole state.
    return parseIsoDateTime(*text);
}

} // namespace

// All nine keys are present whatever the state holds. The repository merges this map into the
// stored document, so each of these fields is overwritten while other fields there stay.
Json academicSessionStateToMap(const AcademicSessionState& state) {
    Json map = Json::object();
    map["academicYearId"] = toStd(state.academicYearId);
    map["schoolId"] = toStd(state.schoolId);
    map["isCurrent"] = state.isCurrent;
    map["isLocked"] = state.isLocked;
    map["isClosed"] = state.isClosed;
    map["isArchived"] = state.isArchived;
    map["openedAt"] = dateOrNull(state.openedAt);
    map["closedAt"] = dateOrNull(state.closedAt);
    map["lockedAt"] = dateOrNull(state.lockedAt);
    return map;
}

Json teacherAssignmentToMap(const TeacherAssignment& a) {
    Json map = Json::object();
    map["id"] = toStd(a.id);
    map["schoolId"] = toStd(a.schoolId);
    map["teacherId"] = toStd(a.teacherId);
    // The role is stored by its name, so a changed name would no longer match the records already
    // written.
    map["role"] = toStd(academicRoleName(a.role));
    map["academicYearId"] = toStd(a.academicYearId);
    map["classId"] = textOrNull(a.classId);
    map["sectionId"] = textOrNull(a.sectionId);
    map["subjectId"] = textOrNull(a.subjectId);
    map["active"] = a.active;
    return map;
}

Json studentProfileExtensionToMap(const StudentProfileExtension& e) {
    Json map = Json::object();
    map["studentId"] = toStd(e.studentId);
    map["schoolId"] = toStd(e.schoolId);
    map["uniqueStudentCode"] = textOrNull(e.uniqueStudentCode);
    map["stream"] = textOrNull(e.stream);
    map["medicalNotes"] = textOrNull(e.medicalNotes);
    map["siblingStudentIds"] = textList(e.siblingStudentIds);
    map["emergencyContactName"] = textOrNull(e.emergencyContactName);
    map["emergencyContactMobile"] = textOrNull(e.emergencyContactMobile);
    // Stored by name, like the role of a teacher assignment.
    map["lifecycleStatus"] = toStd(studentLifecycleStatusName(e.lifecycleStatus));
    map["documentVerified"] = e.documentVerified;
    return map;
}

Json studentStatusHistoryToMap(const StudentStatusHistory& h) {
    Json map = Json::object();
    map["id"] = toStd(h.id);
    map["schoolId"] = toStd(h.schoolId);
    map["studentId"] = toStd(h.studentId);
    map["fromStatus"] = toStd(h.fromStatus);
    map["toStatus"] = toStd(h.toStatus);
    map["eventType"] = toStd(lifecycleEventTypeName(h.eventType));
    map["reason"] = toStd(h.reason);
    map["performedBy"] = toStd(h.performedBy);
    map["at"] = dateText(h.at);
    // Metadata that was never set, or that is a list or a single value, is stored as an empty
    // object, so readers can look up keys without checking the kind first.
    map["metadata"] = h.metadata.is_object() ? h.metadata : Json::object();
    return map;
}

Json transferRecordToMap(const TransferRecord& t) {
    Json map = Json::object();
    map["id"] = toStd(t.id);
    map["schoolId"] = toStd(t.schoolId);
    map["studentId"] = toStd(t.studentId);
    map["type"] = toStd(t.type);
    map["reason"] = toStd(t.reason);
    map["effectiveDate"] = dateText(t.effectiveDate);
    map["performedBy"] = toStd(t.performedBy);
    map["destinationSchool"] = textOrNull(t.destinationSchool);
    // Plain text and not text or null: the repository creates a transfer only after its
    // certificate number has been reserved.
    map["tcNumber"] = toStd(t.tcNumber);
    map["status"] = toStd(t.status);
    return map;
}

Json admissionHistoryEntryToMap(const AdmissionHistoryEntry& e) {
    Json map = Json::object();
    map["id"] = toStd(e.id);
    map["schoolId"] = toStd(e.schoolId);
    map["admissionId"] = toStd(e.admissionId);
    map["fromStatus"] = toStd(e.fromStatus);
    map["toStatus"] = toStd(e.toStatus);
    map["note"] = toStd(e.note);
    map["performedBy"] = toStd(e.performedBy);
    map["at"] = dateText(e.at);
    return map;
}

FailureOr<AcademicSessionState> academicSessionStateFromMap(const DocumentMap& map) {
    DocumentFieldReader read(map, FieldReadMode::strict);
    AcademicSessionState state;
    // Only a missing or null year id falls back to `id`; an empty stored text is kept as it is. A
    // value of another kind also takes the fallback, but the reader has noted it and result()
    // fails.
    const std::optional<QString> yearId = read.optionalText("academicYearId");
    state.academicYearId = yearId ? *yearId : read.text("id");
    state.schoolId = read.text("schoolId");
    state.isCurrent = read.flag("isCurrent");
    state.isLocked = read.flag("isLocked");
    state.isClosed = read.flag("isClosed");
    state.isArchived = read.flag("isArchived");
    state.openedAt = sessionDate(read, "openedAt");
    state.closedAt = sessionDate(read, "closedAt");
    state.lockedAt = sessionDate(read, "lockedAt");
    return read.result(std::move(state), serverWrongFieldFailure);
}

// Only promoted, detained and failed are stored. The reasons in the result's refused list stay
// with the caller.
DocumentMap promotionRunDocument(const PromotionResult& result, const QString& schoolId,
                                 const PromotionRunTargets& targets, const QString& reason,
                                 const std::optional<QString>& performedBy) {
    DocumentMap document;
    document.set(QStringLiteral("runId"), result.runId);
    document.set(QStringLiteral("schoolId"), schoolId);
    document.set(QStringLiteral("promoted"), documentList(result.promoted));
    document.set(QStringLiteral("detained"), documentList(result.detained));
    document.set(QStringLiteral("failed"), documentList(result.failed));
    document.set(QStringLiteral("targetClassId"), targets.classId);
    document.set(QStringLiteral("targetSectionId"), targets.sectionId);
    document.set(QStringLiteral("targetAcademicYearId"), targets.academicYearId);
    document.set(QStringLiteral("reason"), reason);
    // A placeholder that the database replaces with its own clock at the write, so the time does
    // not depend on the device.
    document.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    // Both branches are DocumentValue so that the conditional has one type; the default one is
    // null.
    document.set(QStringLiteral("performedBy"), performedBy ? DocumentValue(*performedBy) : DocumentValue());
    return document;
}

Json studentLifecycleLocalRow(const QString& rowId, const QString& schoolId, const Json& payload,
                              const QDateTime& now) {
    // Gives the text under a key, or none if the key is missing or holds another kind. An empty
    // text counts as found.
    const auto textAt = [&](const char* key) -> std::optional<std::string> {
        const auto found = payload.find(key);
        if (found == payload.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    };
    Json row = Json::object();
    row["id"] = toStd(rowId);
    row["schoolId"] = toStd(schoolId);
    // Status history and profile extensions have no `name`, so a payload with studentId "s1" gives
    // a row named "s1".
    row["name"] = textAt("name").value_or(textAt("studentId").value_or(toStd(rowId)));
    row["updatedAt"] = dateText(now);
    row["dirty"] = false;
    row["version"] = 1;
    row["payload"] = payload;
    return row;
}

} // namespace morvik
