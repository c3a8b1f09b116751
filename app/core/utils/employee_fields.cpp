/*
 * Names the time fields of employee records and turns a record's JSON form into the document form
 * that is stored.
 */
#include "app/core/utils/employee_fields.h"

namespace morvik::employeefields {

const QStringList& documentTimeFields() {
    static const QStringList fields{QStringLiteral("dateOfBirth"), QStringLiteral("joiningDate"),
                                    QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
    return fields;
}

DocumentMap storedForm(Json json, const std::optional<PreciseDateTime>& dateOfBirth,
                       const PreciseDateTime& joiningDate) {
    // The JSON was taken by value, so the caller's object keeps its id.
    json.erase("id");
    DocumentMap data = documentMapFromJson(json);
    // Set after the conversion so that the timestamp takes the place of the ISO text; with no date
    // of birth, whatever the JSON form held stays.
    if (dateOfBirth)
        data.set(QStringLiteral("dateOfBirth"),
                 Timestamp::fromDateTime(dateOfBirth->dateTime, dateOfBirth->extraMicroseconds));
    data.set(QStringLiteral("joiningDate"),
             Timestamp::fromDateTime(joiningDate.dateTime, joiningDate.extraMicroseconds));
    return data;
}

} // namespace morvik::employeefields
