#include "app/core/offline/sync/downloaded_row.h"

#include "app/core/utils/date_time_text.h"

#include <array>
#include <optional>
#include <utility>

namespace morvik {

namespace {

const DocumentValue* nonNull(const DocumentMap& document, const QString& field) {
    const DocumentValue* value = document.find(field);
    return value && !value->isNull() ? value : nullptr;
}

DocumentValue rowName(const DocumentMap& document, const QString& documentId) {
    static const std::array<QString, 4> nameFields = {QStringLiteral("name"), QStringLiteral("title"),
                                                      QStringLiteral("firstName"), QStringLiteral("subject")};
    for (const auto& field : nameFields)
        if (const DocumentValue* value = nonNull(document, field)) return *value;
    return documentId;
}

// Cloud field -> local field, copied to the row's top level where the local store indexes them.
const std::array<std::pair<QString, QString>, 6>& indexedFields() {
    static const std::array<std::pair<QString, QString>, 6> fields = {{
        {QStringLiteral("classId"), QStringLiteral("classId")},
        {QStringLiteral("sectionId"), QStringLiteral("sectionId")},
        {QStringLiteral("studentId"), QStringLiteral("studentId")},
        {QStringLiteral("examId"), QStringLiteral("examId")},
        {QStringLiteral("admissionNumber"), QStringLiteral("admissionNo")},
        {QStringLiteral("employeeId"), QStringLiteral("employeeCode")},
    }};
    return fields;
}

// The day an attendance document is for, as local reads by day name it ("2025-03-05"): a timestamp in
// local time, a text in the zone it gives (local without one); none when there is no readable date.
std::optional<QString> attendanceDayKey(const DocumentMap& document) {
    const DocumentValue* date = nonNull(document, QStringLiteral("date"));
    if (!date) return std::nullopt;
    if (date->isTimestamp()) return calendarDateText(date->toTimestamp().toDateTime());
    if (!date->isText()) return std::nullopt;
    const auto parsed = parseIsoDateTime(date->toText());
    if (!parsed) return std::nullopt;
    return calendarDateText(*parsed);
}

// An attendance row is found by day and by person like the rows this device writes itself.
void addAttendanceKeys(const DocumentMap& document, DocumentMap& row) {
    if (const auto day = attendanceDayKey(document)) row.set(QStringLiteral("dateKey"), *day);
    const DocumentValue* person = nonNull(document, QStringLiteral("targetId"));
    if (person && person->isText()) row.set(QStringLiteral("studentId"), *person);
}

// The fields a row may add to its document's: the five sync fields, `id`, `payload`, `name`, the six
// indexed ones and the attendance keys.
constexpr qsizetype rowFieldsAdded = 16;

// A copy of `map` with room for `more` fields.
DocumentMap copyWithRoom(const DocumentMap& map, qsizetype more) {
    DocumentMap copy;
    copy.reserve(map.size() + more);
    for (const auto& entry : map)
        copy.appendNew(entry.name) = entry.value;
    return copy;
}

} // namespace

DocumentMap downloadedRow(const SyncDownloadTarget& target, const QString& documentId, const DocumentMap& document,
                          const QString& schoolId) {
    const DocumentValue* ownSchool = nonNull(document, QStringLiteral("schoolId"));
    // Made with room for every field added below, so that neither map grows again.
    DocumentMap synced = copyWithRoom(document, rowFieldsAdded);
    synced.set(QStringLiteral("schoolId"), ownSchool ? *ownSchool : DocumentValue(schoolId));
    synced.set(QStringLiteral("dirty"), false);
    synced.set(QStringLiteral("syncStatus"), QStringLiteral("synced"));
    if (target.kind) {
        synced.set(QStringLiteral("kind"), *target.kind);
        synced.set(QStringLiteral("entityId"), documentId);
    }

    DocumentMap payload = copyWithRoom(synced, 1);
    payload.set(QStringLiteral("id"), documentId);

    DocumentMap row = std::move(synced);
    row.set(QStringLiteral("id"), target.localId(documentId));
    row.set(QStringLiteral("payload"), std::move(payload));
    row.set(QStringLiteral("name"), rowName(document, documentId));
    for (const auto& [cloudField, localField] : indexedFields())
        if (const DocumentValue* value = nonNull(document, cloudField)) row.set(localField, *value);
    if (target.table == LocalEntityType::attendance) addAttendanceKeys(document, row);
    return row;
}

DocumentMap schoolProfileRow(const QString& documentId, const DocumentMap& document) {
    DocumentMap payload = document;
    payload.set(QStringLiteral("id"), documentId);
    payload.set(QStringLiteral("schoolId"), documentId);
    payload.set(QStringLiteral("dirty"), false);

    const DocumentValue* name = nonNull(document, QStringLiteral("name"));
    return {{QStringLiteral("id"), documentId},
            {QStringLiteral("schoolId"), documentId},
            {QStringLiteral("dirty"), false},
            {QStringLiteral("payload"), std::move(payload)},
            {QStringLiteral("name"), name ? *name : DocumentValue(documentId)}};
}

} // namespace morvik
